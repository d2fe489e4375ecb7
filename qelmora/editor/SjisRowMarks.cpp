// The rows of a long line as the user meets them: the strip left of the text that
// marks each row continuing the line above, and Home and End across the rows.
#include "SjisTextEdit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>

namespace qelmora {

class SjisTextEdit::RowMarks : public QWidget {
public:
    explicit RowMarks(SjisTextEdit* memo) : QWidget(memo), m_memo(memo) {}

protected:
    void paintEvent(QPaintEvent* event) override { m_memo->paintRowMarks(event->rect()); }

private:
    SjisTextEdit* m_memo;
};

void SjisTextEdit::setUpRowMarks() {
    m_rowMarks = new RowMarks(this);
    m_rowMarks->hide();
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (!m_rowMarks->isVisible()) return;
        if (dy != 0)
            m_rowMarks->scroll(0, dy);
        else
            m_rowMarks->update(0, rect.y(), m_rowMarks->width(), rect.height());
    });
}

void SjisTextEdit::updateRowMarks() {
    const bool shown = m_index->rowCount() > m_index->lineCount();
    if (shown == m_rowMarks->isVisible()) return;
    // Room for the mark: the width of a digit and a half, whatever the font.
    const int width = shown ? fontMetrics().horizontalAdvance(QLatin1Char('0')) * 3 / 2 + 4 : 0;
    setViewportMargins(width, 0, 0, 0);
    const QRect area = contentsRect();
    m_rowMarks->setGeometry(area.left(), area.top(), width, area.height());
    m_rowMarks->setVisible(shown);
}

void SjisTextEdit::repaintRowMarks() { m_rowMarks->update(); }

void SjisTextEdit::resizeEvent(QResizeEvent* event) {
    // Before Qt looks at the layout's width: see fitLayout.
    if (m_shown && document() == m_shown->m_text.get()) fitLayout(*m_shown);
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    m_rowMarks->setGeometry(area.left(), area.top(), m_rowMarks->width(), area.height());
}

void SjisTextEdit::paintRowMarks(const QRect& area) {
    QPainter painter(m_rowMarks);
    const QPalette& colours = palette();
    painter.fillRect(area, colours.color(QPalette::Base));
    // Half way between the text and its background: seen, but not read as text.
    const QColor text = colours.color(QPalette::Text), base = colours.color(QPalette::Base);
    painter.setPen(QColor((text.red() + base.red()) / 2, (text.green() + base.green()) / 2,
                          (text.blue() + base.blue()) / 2));
    const QPointF offset = contentOffset();
    for (QTextBlock b = firstVisibleBlock(); b.isValid(); b = b.next()) {
        const QRectF row = blockBoundingGeometry(b).translated(offset);
        if (row.top() > area.bottom()) break;
        if (!m_index->rowContinues(b.blockNumber())) continue;
        // A hooked arrow, drawn rather than taken from a font that may lack it.
        const qreal w = m_rowMarks->width(), mid = row.top() + fontMetrics().ascent() * 0.6;
        const qreal left = w * 0.25, right = w * 0.8, head = w * 0.2;
        QPainterPath arrow;
        arrow.moveTo(left, row.top() + 2);
        arrow.lineTo(left, mid);
        arrow.lineTo(right, mid);
        arrow.moveTo(right - head, mid - head);
        arrow.lineTo(right, mid);
        arrow.lineTo(right - head, mid + head);
        painter.drawPath(arrow);
    }
}

bool SjisTextEdit::moveToLineEdge(QKeyEvent* event) {
    using Key = QKeySequence;
    const bool toStart = event->matches(Key::MoveToStartOfLine) || event->matches(Key::SelectStartOfLine);
    const bool toEnd = event->matches(Key::MoveToEndOfLine) || event->matches(Key::SelectEndOfLine);
    if (!toStart && !toEnd) return false;
    QTextCursor c = textCursor();
    const int line = m_index->lineOfRow(c.blockNumber());
    const int firstRow = m_index->firstRowOfLine(line);
    const int lastRow = line + 1 < lineCount() ? m_index->firstRowOfLine(line + 1) - 1 : m_index->rowCount() - 1;
    if (firstRow == lastRow) return false;
    const QTextBlock row = document()->findBlockByNumber(toStart ? firstRow : lastRow);
    const bool select = event->matches(Key::SelectStartOfLine) || event->matches(Key::SelectEndOfLine);
    c.setPosition(toStart ? row.position() : row.position() + row.length() - 1,
                  select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(c);
    ensureCursorVisible();
    event->accept();
    return true;
}

}  // namespace qelmora
