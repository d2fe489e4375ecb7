// The floating list beside the caret (`ListBox1`), in two modes: suggestions (Edit >
// Suggestion, Insert, the on-screen "Koho"), the word-list entries that begin with
// the word before the caret, and the jump list (Edit > Jump, Ctrl+J), the lines that
// begin with a `FuncJump` prefix. Enter takes the chosen item, Esc closes, Alt+arrows
// move the box by a pixel and Shift+Alt+arrows resize it by two; leaving it closes it.
//
// The box opens at the caret's real place on screen, offset by `ListBoxX` and
// `ListBoxY`, with the size `ListBoxW2` x `ListBoxH2` that Enter stores; it is kept
// inside the text control and never smaller than kMinimumSide. As the place no
// longer comes from a character width, F11 stores the box's current offset from the
// caret as `ListBoxX` and `ListBoxY`, so a place found with Alt+arrows is kept.
//
//   SuggestionBox box(host, centralWidget);
//   box.mnKouhoClick();   // "pri" before the caret: PRINT, PRINT#,file output
#pragma once

#include "Prompts.h"
#include "SettingsList.h"
#include "Suggestion.h"

#include <QListWidget>

#include <functional>
#include <string>
#include <vector>

namespace qelmora {

class SjisTextEdit;

struct SuggestionBoxHost {
    SjisTextEdit* memo = nullptr;
    platform::SettingsList* settings = nullptr;
    platform::Prompts* prompts = nullptr;
    std::function<const std::vector<std::string>&()> suggestList;
    std::function<void(const QString&)> showStatus;
};

class SuggestionBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumSide = 40;
    enum class Mode { Jump, Suggestions };

    // parent holds the text control (the box is not inside it).
    SuggestionBox(SuggestionBoxHost host, QWidget* parent);

    // A setting of the box that is no whole number throws; the box stays hidden.
    void mnKouhoClick();
    void J1Click();
    Mode ListMode() const { return m_mode; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowListBox();
    void acceptItem();
    void closeBox();
    QPoint caretCell() const;
    int wholeSetting(const char* key) const;

    SuggestionBoxHost m_host;
    Mode m_mode = Mode::Suggestions;
    SuggestionPrefix m_prefix;  // PrefixStart and PrefixText, as offsets into the whole text
    std::vector<int> JumpLines;
};

}  // namespace qelmora
