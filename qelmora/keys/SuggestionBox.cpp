#include "SuggestionBox.h"

#include "EditorSettings.h"
#include "FuncJump.h"
#include "SjisLossless.h"
#include "SjisTextEdit.h"

#include <QFontMetrics>
#include <QKeyEvent>

#include <stdexcept>

namespace qelmora {

namespace {

constexpr int kSjisRole = Qt::UserRole;

QString Shown(std::string_view sjis) { return QString::fromStdString(encoding::SjisToUtf8Lossless(sjis)); }

}  // namespace

SuggestionBox::SuggestionBox(SuggestionBoxHost host, QWidget* parent) : QListWidget(parent), m_host(std::move(host)) {
    hide();
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { m_host.showStatus(item->text()); });
}

int SuggestionBox::wholeSetting(const char* key) const {
    const std::string value = m_host.settings->value(key);
    if (auto number = ParseWholeNumber(value)) return *number;
    throw std::runtime_error("'" + value + "' is not a valid integer value (" + key + ").");
}

void SuggestionBox::mnKouhoClick() {
    m_mode = Mode::Suggestions;
    SjisTextEdit* memo = m_host.memo;
    const int line = memo->caretLine();
    const SuggestionPrefix prefix = PrefixAtCaret(memo->line(line), size_t(memo->caretColumn()));
    if (prefix.text.empty()) return;
    m_prefix = {size_t(memo->lineStart(line)) + prefix.start, prefix.text};
    clear();
    for (const std::string& entry : MatchingSuggestions(m_host.suggestList(), prefix.text)) {
        auto* item = new QListWidgetItem(Shown(entry), this);
        item->setData(kSjisRole, QByteArray::fromStdString(entry));
    }
    if (count() == 1) {
        setCurrentRow(0);
        acceptItem();
        return;
    }
    ShowListBox();
}

void SuggestionBox::J1Click() {
    const std::string funcJump = m_host.settings->value("FuncJump");
    if (funcJump.empty()) return;
    m_mode = Mode::Jump;
    clear();
    JumpLines.clear();
    for (const JumpItem& item : BuildJumpList(m_host.memo->text(), funcJump)) {
        addItem(Shown(item.caption));
        JumpLines.push_back(item.line);
    }
    ShowListBox();
}

QPoint SuggestionBox::caretCell() const {
    return m_host.memo->viewport()->mapTo(parentWidget(), m_host.memo->cursorRect().topLeft());
}

void SuggestionBox::ShowListBox() {
    const int offsetX = wholeSetting("ListBoxX");
    const int offsetY = wholeSetting("ListBoxY");
    const int width = wholeSetting("ListBoxW2");
    const int height = wholeSetting("ListBoxH2");
    const int fontSize = wholeSetting("ListBoxFontSize");

    SjisTextEdit* memo = m_host.memo;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, memo->palette().color(QPalette::Base));
    colours.setColor(QPalette::Text, memo->palette().color(QPalette::Text));
    setPalette(colours);
    const QRect area(memo->mapTo(parentWidget(), QPoint(0, 0)), memo->size());
    const QSize size(std::clamp(width, kMinimumSide, std::max(kMinimumSide, area.width())),
                     std::clamp(height, kMinimumSide, std::max(kMinimumSide, area.height())));
    QFont font = memo->font();
    if (fontSize > 0) font.setPointSize(fontSize);
    // A font taller than the box would show no word whole: it shrinks to fit a row.
    const int room = size.height() - 2 * frameWidth();
    while (font.pointSize() > 1 && QFontMetrics(font).height() > room)
        font.setPointSize(std::max(1, std::min(font.pointSize() - 1, font.pointSize() * room / QFontMetrics(font).height())));
    setFont(font);
    const QPoint cell = caretCell();
    const int left = std::max(area.left(), std::min(cell.x() + offsetX, area.right() + 1 - size.width()));
    const int top = std::max(area.top(), std::min(cell.y() + offsetY, area.bottom() + 1 - size.height()));
    setGeometry(QRect(QPoint(left, top), size));
    show();
    raise();
    setFocus();
    if (count() > 0) setCurrentRow(0);
}

void SuggestionBox::acceptItem() {
    SjisTextEdit* memo = m_host.memo;
    QListWidgetItem* item = currentItem();
    if (!item) return;
    if (m_mode == Mode::Jump) {
        const int line = JumpLines.at(size_t(row(item)));
        memo->setSelStart(memo->lineStart(line));
        memo->setFirstVisibleLine(line);
        return;
    }
    const std::string entry = item->data(kSjisRole).toByteArray().toStdString();
    m_host.showStatus(item->text());
    const SuggestionEdit edit = AcceptSuggestion(m_prefix, entry);
    memo->setSelStart(int(edit.start));
    memo->setSelLength(int(edit.length));
    memo->setSelText(edit.insert);
}

void SuggestionBox::closeBox() {
    hide();
    m_host.memo->setFocus();
}

void SuggestionBox::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
    const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        platform::Guard(*m_host.prompts, [this] { acceptItem(); });
        m_host.settings->setValue("ListBoxW2", std::to_string(width()));
        m_host.settings->setValue("ListBoxH2", std::to_string(height()));
        closeBox();
    } else if (key == Qt::Key_Escape) {
        closeBox();
    } else if (arrow && mods == Qt::AltModifier) {
        move(pos() + QPoint(dx, dy));
    } else if (arrow && mods == (Qt::AltModifier | Qt::ShiftModifier)) {
        resize(std::max(kMinimumSide, width() + 2 * dx), std::max(kMinimumSide, height() + 2 * dy));
    } else if (key == Qt::Key_F11) {
        const QPoint offset = pos() - caretCell();
        m_host.settings->setValue("ListBoxX", std::to_string(offset.x()));
        m_host.settings->setValue("ListBoxY", std::to_string(offset.y()));
        m_host.prompts->message("Set list box position.", "ListBox");
    } else {
        QListWidget::keyPressEvent(event);
    }
}

void SuggestionBox::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    hide();
}

}  // namespace qelmora
