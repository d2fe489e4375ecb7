// The text control's key handling (`Memo1KeyDown` and `Memo1KeyUp`), as an event
// filter on the control. Keys are matched as KeyCharacter names them.
//
// Precedence. The window's menu shortcuts come first, as the shortcut system runs
// them before the control sees a key, with one exception: Alt or Shift+Alt with a
// letter or digit whose snippet (`KeyAlt`/`KeyShiftAlt` + the character) is not
// empty inserts the snippet while the text control has the focus, ahead of the menu
// bar's mnemonics (Alt+G, Alt+O, Alt+H, Alt+E) and of the menu shortcuts (Alt+S,
// Alt+X, Alt+Q, Shift+Alt+L, Shift+Alt+I): what the user assigned to a key is what
// the key does there. Then the rows, in this order, several for one press:
//   Ctrl+1..9           switch to that tab when it exists
//   Alt+Left/Right      tag jump (with Shift extending the selection)
//   Alt+, and Alt+.     "&lt;" and "&gt;" in place of the selection (the keys that
//                       type "," and "." in the layout)
//   Shift+Alt+0-9/A-Z   the `KeyShiftAlt` snippet, when not empty
//   Alt+L               the counter
//   Alt+0-9/A-Z but L   the `KeyAlt` snippet, when not empty
//   Enter               the caret line, for the indentation at key-up (Shift+Enter
//                       breaks the line as Enter does)
//   F1                  context help (DarkBASIC Pro and AGK help pages)
//   Alt+F12             reload the word lists
//   Ctrl+F12            "@" and the tab's caption to the clipboard
//   F12, Shift+F12      fill the next %% mark (as a list with Shift)
// A press that ran a row goes no further; an Alt press that ran none types nothing
// (X11 would let Alt+letter type the letter). Alt+F9 (Run) and Ctrl+Alt+Q (SQL) are
// the window's actions and are not bound here. At key-up: the release of Alt ends
// a snippet cycle (Alt_L, Alt_R, or Meta_L and Meta_R as X11 names them under Shift;
// a press without Alt ends a cycle whose release was missed), and Enter indents the new line like the one it was typed in
// (`AutoIndent` "1").
//
// While the on-screen Shift latch is on, a key that reaches the control acts
// shifted (capitals, arrows select, F12 is Shift+F12); Enter, Tab, Backspace, Delete
// and Insert stay as they are, since their shifted forms cut, paste or break lines
// differently. Menu shortcuts are matched as pressed.
#pragma once

#include "Prompts.h"
#include "SettingsList.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QKeyEvent;

namespace qelmora {

class SjisTextEdit;
class SnippetCommands;

struct EditorKeysHost {
    SjisTextEdit* memo = nullptr;
    platform::SettingsList* settings = nullptr;
    platform::Prompts* prompts = nullptr;
    SnippetCommands* snippets = nullptr;
    std::function<bool()> shiftLatched;
    std::function<int()> tabCount;
    std::function<void(int)> switchTab;
    std::function<QString()> tabCaption;
    std::function<const std::vector<std::string>&()> suggestList;
    std::function<void()> reloadWordLists;
    std::function<void()> showCaretPosition;
    std::function<void(const QString&)> showStatus;
    // The desktop's opener; false with the reason when it could not be started.
    std::function<bool(const std::string& path, std::string* error)> openPage;
};

class EditorKeyFilter : public QObject {
    Q_OBJECT
public:
    // Installs itself on host.memo.
    explicit EditorKeyFilter(EditorKeysHost host, QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool snippetWins(const QKeyEvent& key) const;
    bool keyDown(QKeyEvent& key);
    void keyUp(const QKeyEvent& key);
    bool latchShifts(const QKeyEvent& key) const;
    bool tagJump(bool backward, bool extend);
    bool insertSnippet(bool shift, char character);
    void contextHelp();
    void autoIndent();

    EditorKeysHost m_host;
    int EnterLine = -1;
};

}  // namespace qelmora
