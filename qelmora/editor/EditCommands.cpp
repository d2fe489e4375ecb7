#include "EditCommands.h"

#include "Calc.h"
#include "CoordinateCopy.h"
#include "EditorSettings.h"
#include "SjisLossless.h"
#include "SjisTextEdit.h"
#include "TextLines.h"
#include "TextScan.h"
#include "UndoStep.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <cstdio>

namespace qelmora {

namespace {

// Colours: the dialogs speak 0xRRGGBB, the settings 0x00BBGGRR.
int SettingFromRgb(unsigned rgb) { return int(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)); }

QString Position(int line, int column) { return QStringLiteral("%1:%2").arg(line + 1).arg(column + 1); }

std::string WithoutFinalColon(std::string text) {
    if (!text.empty() && text.back() == ':') text.pop_back();
    return text;
}

}  // namespace

void ApplyWordWrap(QPlainTextEdit* edit, bool wrap) {
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

EditCommands::EditCommands(EditingHost host, QObject* parent) : QObject(parent), m_host(std::move(host)) {}

void EditCommands::mnPasteClick() {
    m_host.focusMemo();
    m_host.memo->paste();
    m_host.releaseShiftLatch();
}

void EditCommands::mnCopyClick() {
    m_host.focusMemo();
    m_host.memo->copy();
    m_host.releaseShiftLatch();
    m_host.showStatus(QStringLiteral("Copy"));
}

void EditCommands::mnCutClick() {
    m_host.focusMemo();
    m_host.memo->cut();
    m_host.releaseShiftLatch();
    m_host.showStatus(QStringLiteral("Cut"));
}

void EditCommands::Undo1Click() {
    if (m_host.memo->document()->isUndoAvailable()) m_host.memo->undo();
}

void EditCommands::mnWrapClick(bool wrap) { ApplyWordWrap(m_host.memo, wrap); }

void EditCommands::Font1Click(int& fontColor) {
    SjisTextEdit* memo = m_host.memo;
    const QFont current = memo->font();
    const auto font = m_host.prompts->chooseFont(
        "Font", {current.family().toStdString(), current.pointSize()});
    if (!font) return;
    QFont chosen = current;
    chosen.setFamily(QString::fromStdString(font->family));
    if (font->pointSize > 0) chosen.setPointSize(font->pointSize);
    memo->setFont(chosen);
    // Qt's font dialog has no colour: the text colour is asked for after it.
    choosePaletteColor(QPalette::Text, "Font color", fontColor);
}

void EditCommands::Background1Click(int& color) { choosePaletteColor(QPalette::Base, "Backgound color", color); }

void EditCommands::choosePaletteColor(QPalette::ColorRole role, const std::string& caption, int& setting) {
    SjisTextEdit* memo = m_host.memo;
    QPalette palette = memo->palette();
    const auto chosen = m_host.prompts->chooseColor(caption, palette.color(role).rgb() & 0xFFFFFF);
    if (!chosen) return;
    palette.setColor(role, QColor::fromRgb(QRgb(*chosen)));
    memo->setPalette(palette);
    setting = SettingFromRgb(*chosen);
}

void EditCommands::Color1Click() {
    const auto chosen = m_host.prompts->chooseColor("Color", 0);
    if (!chosen) return;
    char code[8];
    std::snprintf(code, sizeof code, "#%06X", *chosen & 0xFFFFFF);
    m_host.memo->setSelText(code);
}

void EditCommands::mnKeisanClick() {
    SjisTextEdit* memo = m_host.memo;
    const std::string selected = memo->selText();
    const std::optional<int> x = ParseWholeNumber(selected);
    if (!x) return;
    platform::SettingsList& settings = *m_host.settings;
    const std::optional<std::string> expression = m_host.prompts->input("Calc", selected, settings.value("strKeisan"));
    if (!expression) return;
    // A refused expression throws: the text and the stored expression stay.
    if (const std::optional<std::string> result = Calculate(*x, *expression)) memo->setSelText(*result);
    settings.setValue("strKeisan", *expression);
}

void EditCommands::mnKukeiCopyClick() {
    SjisTextEdit* memo = m_host.memo;
    const int line = memo->caretLine();
    const int column = memo->caretColumn();
    if (!m_rectAnchorSet) {
        m_rectAnchorLine = line;
        m_rectAnchorColumn = column;
        m_rectAnchorSet = true;
        m_host.showPosition(QStringLiteral("[%1,%2]").arg(line + 1).arg(column + 1));
        return;
    }
    const std::string text =
        RectangleText(SplitTextLines(memo->text()), m_rectAnchorLine, m_rectAnchorColumn, line, column);
    QApplication::clipboard()->setText(ClipboardText(text));
    m_rectAnchorSet = false;
    m_host.showPosition(Position(line, column));
}

void EditCommands::mnTojikigoClick() {
    SjisTextEdit* memo = m_host.memo;
    const BracketMatch match = MatchBracket(memo->text(), size_t(memo->selStart()));
    if (!match.isBracket) return;
    if (!match.partner) {
        m_host.prompts->message("not found", "Close");
        return;
    }
    memo->setSelStart(int(*match.partner));
    memo->setSelLength(1);
}

void EditCommands::copyy1Click() { copyCoordinates(false); }

void EditCommands::copyyz1Click() { copyCoordinates(true); }

void EditCommands::copyCoordinates(bool withZ) {
    SjisTextEdit* memo = m_host.memo;
    const int lineNo = memo->caretLine();
    const std::string line = memo->line(lineNo);
    const int caret = memo->selStart();
    const std::string y = YVersionOf(line);
    const std::string z = ZVersionOf(line);
    UndoStep step(*memo);
    if (TrimBlanks(line).size() > 16) {
        // Each new line goes directly below the caret's line: z first, so that y
        // ends up above it.
        const int lineEnd = memo->lineStart(lineNo) + int(line.size());
        if (withZ) {
            memo->setSelStart(lineEnd);
            step.replaceSelection("\r\n" + z);
        }
        memo->setSelStart(lineEnd);
        step.replaceSelection("\r\n" + y);
        return;
    }
    if (withZ) {
        step.replaceSelection(TrimBlanks(WithoutFinalColon(z)));
        memo->setSelStart(caret);
        step.replaceSelection(TrimBlanks(y));
    } else {
        memo->setSelStart(caret);
        step.replaceSelection(TrimBlanks(WithoutFinalColon(y)));
    }
    // A real End key, so that the key handling of the text runs for it as well.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(memo, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(memo, &release);
}

}  // namespace qelmora
