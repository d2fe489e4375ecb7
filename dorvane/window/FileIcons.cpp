/*
 * Supplies the built-in file icons by number, painted in code on 32 by 32 pixmaps instead of
 * loaded from image files. FileIcon checks the number, has Draw paint the picture on first use and
 * keeps it for later calls. Pixmaps need a running QGuiApplication, so no icon may be asked for
 * before the application object exists.
 */
#include "FileIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace dorvane {

namespace {

// The outline cuts the top right corner from (20,2) to (26,8), and the two lines add the folded
// flap. It leaves a grey pen and a white brush behind, so callers set their own pen before drawing
// on the page.
void Page(QPainter& p) {
    QPolygon page({{7, 2}, {20, 2}, {26, 8}, {26, 30}, {7, 30}});
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(page);
    p.drawLine(20, 2, 20, 8);
    p.drawLine(20, 8, 26, 8);
}

// The number picks the picture; one without a case of its own, such as 1, gets the blank page.
// Shapes painted later cover earlier ones, so the order within a case matters.
QPixmap Draw(int n) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (n) {
    case 0:  // folder
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(2, 6, 11, 5);
        // The body starts at 9 and the tab spans 6 to 11, so the body hides the tab's lower edge.
        p.drawRect(2, 9, 28, 19);
        break;
    case 2:  // notepad
        Page(p);
        p.setPen(QPen(QColor(60, 90, 200), 1));
        // Gives four lines of text, at 12, 16, 20 and 24; the next step, 28, is past the limit.
        for (int y = 12; y <= 26; y += 4) p.drawLine(10, y, 23, y);
        break;
    case 3:  // window
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(2, 5, 27, 22);
        p.fillRect(3, 6, 26, 5, QColor(20, 60, 170));
        break;
    case 4:  // internet
        p.setPen(QPen(QColor(20, 90, 200), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(4, 4, 24, 24);
        p.setFont(QFont("Sans", 14, QFont::Bold));
        p.drawText(QRect(4, 4, 24, 24), Qt::AlignCenter, "e");
        break;
    case 5: {  // musical note
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::black);
        p.drawEllipse(6, 21, 8, 6);
        p.drawEllipse(19, 18, 8, 6);
        // The stems run just inside the right edges of the two heads, which end at 14 and 27.
        p.drawLine(13, 24, 13, 6);
        p.drawLine(26, 21, 26, 4);
        p.drawLine(13, 6, 26, 4);
        break;
    }
    case 6:  // shortcut
        Page(p);
        // Blanks the lower left corner of the page for the box that holds the arrow.
        p.fillRect(7, 18, 12, 12, Qt::white);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(7, 18, 12, 12);
        p.setPen(QPen(QColor(20, 60, 170), 2));
        p.drawLine(10, 27, 16, 21);
        p.drawLine(12, 21, 16, 21);
        p.drawLine(16, 21, 16, 25);
        break;
    case 7:  // picture
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(150, 200, 250));
        p.drawRect(3, 5, 26, 22);
        p.setBrush(QColor(60, 150, 60));
        p.drawPolygon(QPolygon({{4, 26}, {13, 14}, {20, 22}, {24, 18}, {28, 26}}));
        p.setBrush(Qt::yellow);
        p.drawEllipse(21, 8, 5, 5);
        break;
    case 8:  // globe
        p.setPen(QPen(QColor(20, 80, 160), 1));
        p.setBrush(QColor(120, 180, 240));
        p.drawEllipse(4, 4, 24, 24);
        p.setBrush(QColor(60, 160, 60));
        p.drawEllipse(9, 9, 8, 10);
        p.drawEllipse(18, 16, 6, 7);
        break;
    case 9:  // media player
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(40, 40, 40));
        p.drawRoundedRect(3, 5, 26, 22, 4, 4);
        p.setBrush(QColor(80, 220, 80));
        p.drawPolygon(QPolygon({{12, 10}, {22, 16}, {12, 22}}));
        break;
    case 10:  // tree
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 80, 30));
        p.drawRect(14, 20, 4, 10);
        p.setBrush(QColor(40, 140, 50));
        // Drawn after the trunk, so the crown covers the trunk's top, from 20 to 23.
        p.drawEllipse(5, 3, 22, 20);
        break;
    case 11:  // question mark
        p.setPen(QPen(QColor(20, 60, 170), 1));
        p.setBrush(QColor(230, 240, 255));
        p.drawEllipse(3, 3, 26, 26);
        p.setFont(QFont("Sans", 16, QFont::Bold));
        p.drawText(QRect(3, 3, 26, 26), Qt::AlignCenter, "?");
        break;
    case 12:  // computer
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(4, 3, 24, 18);
        // fillRect uses its own colour and leaves the brush alone, so the stand below is still
        // filled grey.
        p.fillRect(7, 6, 18, 12, QColor(20, 60, 170));
        p.drawRect(8, 24, 16, 5);
        p.drawLine(16, 21, 16, 24);
        break;
    case 13:  // apple
        p.setPen(QPen(QColor(120, 0, 0), 1));
        p.setBrush(QColor(220, 30, 30));
        p.drawEllipse(5, 9, 22, 20);
        p.setPen(QPen(QColor(100, 60, 20), 2));
        p.drawLine(16, 10, 18, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 150, 40));
        p.drawEllipse(18, 4, 7, 4);
        break;
    case 14: {  // magatama
        QPainterPath path;
        path.moveTo(16, 4);
        // Starts at the top of the circle, 90 degrees, and sweeps 180 degrees clockwise to its
        // bottom at (16,24); the curves then form the tail and lead back to the start.
        path.arcTo(6, 4, 20, 20, 90, -180);
        path.quadTo(10, 26, 8, 30);
        path.quadTo(4, 20, 8, 12);
        path.quadTo(11, 5, 16, 4);
        p.setPen(QPen(QColor(20, 100, 60), 1));
        p.setBrush(QColor(40, 170, 110));
        p.drawPath(path);
        p.setBrush(Qt::white);
        p.drawEllipse(15, 9, 5, 5);
        break;
    }
    case 15:  // staff
        p.setPen(QPen(QColor(110, 70, 20), 3));
        p.drawLine(10, 30, 20, 6);
        p.setPen(QPen(QColor(180, 120, 40), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(17, 2, 9, 9);
        break;
    default:  // any file
        Page(p);
        break;
    }
    return pm;
}

}  // namespace

QIcon FileIcon(int number) {
    static std::array<QIcon, kIconCount> icons;
    // Must come before the array access: a negative or too large number would index outside it.
    // Such numbers share the plain page of icon 1.
    if (number < 0 || number >= kIconCount) number = 1;
    if (icons[number].isNull()) icons[number] = QIcon(Draw(number));
    return icons[number];
}

}  // namespace dorvane
