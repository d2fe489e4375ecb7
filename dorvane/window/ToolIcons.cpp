/*
 * Supplies a QIcon for each tool glyph, from the desktop's icon theme if possible and otherwise
 * painted here. ToolIcon asks ThemeName for a name and tries the theme; without a name or a themed
 * icon it runs Draw once for each of five pixmap sizes. Draw works in fixed grid coordinates and
 * relies on ToolIcon to scale the painter first. Tab and Sheet are shapes shared by several glyphs
 * and use the painter's current pen and brush.
 */
#include "ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace dorvane {

namespace {

const char* ThemeName(ToolGlyph glyph) {
    switch (glyph) {
    case ToolGlyph::Cut: return "edit-cut";
    case ToolGlyph::Copy: return "edit-copy";
    case ToolGlyph::Paste: return "edit-paste";
    case ToolGlyph::Menu: return "open-menu";
    case ToolGlyph::NewTab: return "tab-new";
    case ToolGlyph::FolderName: return "folder";
    case ToolGlyph::FolderPaste:
    case ToolGlyph::DragNext:
    case ToolGlyph::CloseTab: return "";  // no freedesktop name says these
    }
    return "";
}

// A tab: the body with its raised label at the top left.
void Tab(QPainter& p) {
    p.drawRect(QRectF(4, 10, 24, 17));
    p.drawLine(QPointF(4, 10), QPointF(6, 5));
    p.drawLine(QPointF(6, 5), QPointF(15, 5));
    p.drawLine(QPointF(15, 5), QPointF(17, 10));
}

// A sheet of paper with a folded corner.
void Sheet(QPainter& p, QRectF r) {
    QPainterPath path;
    const qreal fold = r.width() / 4;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    // fillPath ignores the painter's brush, but drawPath fills with it, so a brush left set would
    // paint over the white. The outline comes last to keep its full width.
    p.fillPath(path, Qt::white);
    p.drawPath(path);
}

// Drawn on a 32 x 32 grid.
void Draw(QPainter& p, ToolGlyph glyph) {
    p.setRenderHint(QPainter::Antialiasing);
    // The pen width scales with the painter: 2 grid units are 1 pixel at size 16 and 4 pixels at
    // size 64.
    p.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (glyph) {
    case ToolGlyph::Cut:
        p.drawLine(QPointF(9, 4), QPointF(21, 22));
        p.drawLine(QPointF(23, 4), QPointF(11, 22));
        p.drawEllipse(QPointF(9, 25), 4, 4);
        p.drawEllipse(QPointF(23, 25), 4, 4);
        break;
    case ToolGlyph::Copy:
        Sheet(p, QRectF(5, 4, 15, 19));
        // The white fill hides the first sheet where the two overlap, x 12 to 20 and y 9 to 23, so
        // this one appears in front.
        Sheet(p, QRectF(12, 9, 15, 19));
        break;
    case ToolGlyph::Paste:
        p.setBrush(QColor(200, 160, 100));
        p.drawRoundedRect(QRectF(6, 6, 20, 23), 2, 2);
        p.setBrush(QColor(150, 150, 150));
        p.drawRoundedRect(QRectF(11, 3, 10, 6), 2, 2);
        // Sheet needs an empty brush, or its outline call would fill the paper grey.
        p.setBrush(Qt::NoBrush);
        Sheet(p, QRectF(10, 12, 13, 15));
        break;
    case ToolGlyph::Menu:
        for (int y : {9, 16, 23}) p.drawLine(QPointF(7, y), QPointF(25, y));
        break;
    case ToolGlyph::NewTab:
        Tab(p);
        p.drawLine(QPointF(16, 14), QPointF(16, 24));
        p.drawLine(QPointF(11, 19), QPointF(21, 19));
        break;
    case ToolGlyph::FolderName:
        p.setBrush(QColor(230, 190, 90));
        p.drawRect(QRectF(4, 9, 24, 17));
        p.setBrush(Qt::NoBrush);
        for (int y : {14, 18, 22}) p.drawLine(QPointF(9, y), QPointF(23, y));
        break;
    case ToolGlyph::FolderPaste:  // a folder the clipboard's path opens: an arrow into it
        p.setBrush(QColor(230, 190, 90));
        p.drawRect(QRectF(4, 13, 24, 15));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(16, 3), QPointF(16, 22));
        p.drawLine(QPointF(11, 17), QPointF(16, 22));
        p.drawLine(QPointF(21, 17), QPointF(16, 22));
        break;
    case ToolGlyph::DragNext:  // the selection carried on to the next window
        Sheet(p, QRectF(3, 5, 11, 14));
        p.drawRect(QRectF(18, 12, 11, 15));
        p.drawLine(QPointF(8, 24), QPointF(15, 24));
        p.drawLine(QPointF(12, 21), QPointF(15, 24));
        p.drawLine(QPointF(12, 27), QPointF(15, 24));
        break;
    case ToolGlyph::CloseTab:  // a tab with a cross
        Tab(p);
        p.drawLine(QPointF(12, 14), QPointF(20, 23));
        p.drawLine(QPointF(20, 14), QPointF(12, 23));
        break;
    }
}

}  // namespace

QIcon ToolIcon(ToolGlyph glyph) {
    if (*ThemeName(glyph)) {
        QIcon themed = QIcon::fromTheme(ThemeName(glyph));
        // A theme without this name gives a null icon, and the drawing below takes over.
        if (!themed.isNull()) return themed;
    }
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined contents until it is filled.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        // Dividing by 32.0 keeps the fraction: at size 16 the factor is 0.5 and grid position 28
        // lands on pixel 14.
        p.scale(size / 32.0, size / 32.0);
        Draw(p, glyph);
        // Painting must end before the icon copies the pixmap.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace dorvane
