#include "EditorKeyFilter.h"

#include "ContextHelp.h"
#include "HelpPage.h"
#include "KeyCode.h"
#include "SjisTextEdit.h"
#include "SnippetCommands.h"
#include "SnippetText.h"
#include "TagJump.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

namespace qelmora {

namespace {

bool IsSnippetCharacter(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// Keys whose shifted form would do something else than the latch means: cut, paste,
// a line separator instead of a line break.
bool KeepsItsShift(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return true;
    default:
        return false;
    }
}

// The left Alt key as X11 names it: Alt_L, but Meta_L while Shift is down (Qt's
// Key_Meta), so a Shift+Alt cycle ends on either; the right one alike.
bool IsAltKey(int key) { return key == Qt::Key_Alt || key == Qt::Key_Meta; }

bool IsMovementKey(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

}  // namespace

EditorKeyFilter::EditorKeyFilter(EditorKeysHost host, QObject* parent) : QObject(parent), m_host(std::move(host)) {
    m_host.memo->installEventFilter(this);
}

bool EditorKeyFilter::latchShifts(const QKeyEvent& key) const {
    if (!m_host.shiftLatched() || (key.modifiers() & Qt::ShiftModifier) || KeepsItsShift(key.key())) return false;
    // Ctrl+C, Ctrl+V and Ctrl+Z keep working while the latch is on; Ctrl+arrows select.
    return !(key.modifiers() & Qt::ControlModifier) || IsMovementKey(key.key());
}

bool EditorKeyFilter::snippetWins(const QKeyEvent& key) const {
    const Qt::KeyboardModifiers mods = key.modifiers();
    if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    const char c = KeyCharacter(key);
    if (!IsSnippetCharacter(c)) return false;
    const bool shift = (mods & Qt::ShiftModifier) || latchShifts(key);
    if (!shift && c == 'L') return false;  // the counter
    return !m_host.settings->value(SnippetKey(shift, c)).empty();
}

bool EditorKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_host.memo) return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (snippetWins(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (latchShifts(*key)) {
            QKeyEvent shifted(QEvent::KeyPress, key->key(), key->modifiers() | Qt::ShiftModifier,
                              key->nativeScanCode(), key->nativeVirtualKey(), key->nativeModifiers(),
                              key->text().toUpper(), key->isAutoRepeat(), quint16(key->count()));
            QApplication::sendEvent(m_host.memo, &shifted);
            return true;
        }
        bool handled = false;
        platform::Guard(*m_host.prompts, [&] { handled = keyDown(*key); });
        m_host.showCaretPosition();
        m_host.showStatus(QString());
        return handled;
    }
    case QEvent::KeyRelease:
        platform::Guard(*m_host.prompts, [&] { keyUp(*static_cast<QKeyEvent*>(event)); });
        return false;
    default:
        return false;
    }
}

bool EditorKeyFilter::keyDown(QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const char c = KeyCharacter(key);
    bool handled = false;

    // Alt is no longer held, though its release never came here (it went up while
    // another window had the focus): the cycle has ended.
    if (!alt && m_host.snippets->PieceCycling()) m_host.snippets->EndCycle();

    if (ctrl && c >= '1' && c <= '9') {
        const int index = c - '1';
        if (index < m_host.tabCount()) m_host.switchTab(index);
        handled = true;
    }
    if (alt && (key.key() == Qt::Key_Left || key.key() == Qt::Key_Right))
        handled = tagJump(key.key() == Qt::Key_Left, shift) || handled;
    if (alt && (c == ',' || c == '.')) {
        m_host.memo->setSelText(c == ',' ? "&lt;" : "&gt;");
        handled = true;
    }
    if (alt && IsSnippetCharacter(c)) {
        if (shift) {
            handled = insertSnippet(true, c) || handled;
        } else if (c == 'L') {
            m_host.snippets->InsertCounter();
            handled = true;
        } else {
            handled = insertSnippet(false, c) || handled;
        }
    }
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        // Only a key from the keyboard: the on-screen Enter sends no key-up, and the
        // line it leaves here would be indented by the next stray Enter release.
        EnterLine = key.spontaneous() ? m_host.memo->caretLine() : -1;
        // Qt's Shift+Enter puts a line separator, which Shift_JIS cannot hold.
        if (shift && !ctrl && !alt) {
            m_host.memo->setSelText("\r\n");
            handled = true;
        }
    }
    if (key.key() == Qt::Key_F1 && !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        contextHelp();
        handled = true;
    }
    if (key.key() == Qt::Key_F12) {
        if (alt) {
            m_host.reloadWordLists();
            m_host.prompts->message("kouho reloaded", "!");
        } else if (ctrl) {
            QApplication::clipboard()->setText(QStringLiteral("@") + m_host.tabCaption());
        } else {
            m_host.snippets->FillPlaceholder(shift);
        }
        handled = true;
    }
    // Alt with a key types nothing, whether or not a row took it.
    if (alt && !ctrl && !key.text().isEmpty() && key.text().at(0).isPrint()) handled = true;
    return handled;
}

bool EditorKeyFilter::tagJump(bool backward, bool extend) {
    SjisTextEdit* memo = m_host.memo;
    const auto to = TagJump(memo->text(), {memo->selStart(), memo->selLength()},
                            backward ? TagDirection::Backward : TagDirection::Forward, extend);
    if (to) {
        memo->setSelStart(to->start);
        memo->setSelLength(to->length);
    }
    return true;
}

bool EditorKeyFilter::insertSnippet(bool shift, char character) {
    const std::string value = m_host.settings->value(SnippetKey(shift, character));
    if (value.empty()) return false;
    m_host.snippets->InsertSnippetPiece(value);
    return true;
}

void EditorKeyFilter::contextHelp() {
    SjisTextEdit* memo = m_host.memo;
    const HelpFolders folders{m_host.settings->value("wl"), m_host.settings->value("dirDB"),
                              m_host.settings->value("dirAGK")};
    const auto request = ContextHelpRequest(memo->line(memo->caretLine()), size_t(memo->caretColumn()),
                                            m_host.suggestList(), folders);
    if (!request) return;
    std::string why;
    const auto page = ResolveHelpPage(request->folder, request->page, &why);
    if (!page) {
        const std::string named = (request->folder / request->page).string();
        m_host.prompts->message(why.empty() ? named : named + "\n" + why, why.empty() ? "not found" : "refused",
                                platform::Buttons::Ok, {platform::Icon::Stop, {}});
        return;
    }
    std::string error;
    if (!m_host.openPage(page->string(), &error)) m_host.prompts->error(error, "Failed to execute");
}

void EditorKeyFilter::keyUp(const QKeyEvent& key) {
    m_host.showCaretPosition();
    if (IsAltKey(key.key()) && m_host.snippets->PieceCycling()) m_host.snippets->EndCycle();
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        if (m_host.settings->value("AutoIndent") == "1") autoIndent();
        EnterLine = -1;
    }
}

void EditorKeyFilter::autoIndent() {
    SjisTextEdit* memo = m_host.memo;
    const int line = memo->caretLine();
    if (EnterLine < 0 || line != EnterLine + 1) return;
    const std::string above = memo->line(EnterLine);
    size_t count = 0;
    while (count < above.size() && static_cast<unsigned char>(above[count]) <= 0x20) ++count;
    if (count == 0) return;
    const int caret = memo->selStart();
    memo->setSelStart(memo->lineStart(line));
    memo->setSelText(above.substr(0, count));
    memo->setSelStart(caret + int(count));
}

}  // namespace qelmora
