// The one way a program asks its user something: message boxes, input lines and file
// dialogs go through this interface, so tests can answer them (ScriptedPrompts) where
// a real modal dialog would block.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// YesNoCancelAll asks before one of a series of changes; All answers yes for the rest.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoCancelAll };
enum class Answer { Ok, Cancel, Yes, No, All };
enum class Icon { None, Information, Question, Warning, Stop };

// How a message box looks and which button Enter presses (the first one unless given).
struct MessageStyle {
    Icon icon = Icon::None;
    std::optional<Answer> defaultAnswer;
};

// A font as the font dialog gives it.
struct FontChoice {
    std::string family;
    int pointSize = 0;
    bool operator==(const FontChoice&) const = default;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    virtual Answer message(const std::string& text, const std::string& caption,
                           Buttons buttons = Buttons::Ok, MessageStyle style = {}) = 0;
    // A failure: one OK button and the error icon.
    void error(const std::string& text, const std::string& caption) {
        message(text, caption, Buttons::Ok, {Icon::Stop, {}});
    }
    virtual std::optional<std::string> input(const std::string& caption,
                                             const std::string& prompt,
                                             const std::string& initial) = 0;
    // filter in the usual "Text (*.txt);;All (*)" form
    virtual std::optional<std::string> openFile(const std::string& caption, const std::string& dir,
                                                const std::string& filter) = 0;
    // defaultExtension ("bas", no dot) is added by the dialog itself to a name without
    // one, so that its overwrite question sees the name that will be written.
    virtual std::optional<std::string> saveFile(const std::string& caption, const std::string& path,
                                                const std::string& filter,
                                                const std::string& defaultExtension = {}) = 0;
    virtual std::optional<std::string> chooseFolder(const std::string& caption,
                                                    const std::string& dir) = 0;
    // Colours as 0xRRGGBB.
    virtual std::optional<unsigned> chooseColor(const std::string& caption, unsigned initial) = 0;
    virtual std::optional<FontChoice> chooseFont(const std::string& caption, const FontChoice& initial) = 0;
};

// Test double: records every question and answers from queues; an empty queue answers
// the default button (else the first: Ok / Yes) and "no value" for inputs and dialogs.
// Inputs are recorded with their initial text in `initial`.
// A save-dialog value gets the default extension as the real dialog adds it.
class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        std::string kind;  // "message", "input", "open", "save", "folder", "color", "font"
        std::string text;
        std::string caption;
        MessageStyle style{};  // messages only
        std::string initial{};  // inputs only
        Buttons buttons = Buttons::Ok;  // messages only
    };

    Answer message(const std::string& text, const std::string& caption, Buttons buttons,
                   MessageStyle style = {}) override;
    std::optional<std::string> input(const std::string& caption, const std::string& prompt,
                                     const std::string& initial) override;
    std::optional<std::string> openFile(const std::string& caption, const std::string& dir,
                                        const std::string& filter) override;
    std::optional<std::string> saveFile(const std::string& caption, const std::string& path,
                                        const std::string& filter, const std::string& defaultExtension = {}) override;
    std::optional<std::string> chooseFolder(const std::string& caption, const std::string& dir) override;
    std::optional<unsigned> chooseColor(const std::string& caption, unsigned initial) override;
    std::optional<FontChoice> chooseFont(const std::string& caption, const FontChoice& initial) override;

    std::deque<Answer> answers;
    std::deque<std::optional<std::string>> values;  // for input and the file dialogs
    std::deque<std::optional<unsigned>> colors;
    std::deque<std::optional<FontChoice>> fonts;
    std::vector<Shown> shown;
};

// Runs a command handler; an exception shows its message in a message box with the
// error icon and the handler is left (what the program's exception handler did).
// Returns false then.
// The name a save dialog returns for a typed name: the default extension is added
// when the name has none (a leading dot alone is no extension).
std::string WithDefaultExtension(const std::string& path, const std::string& defaultExtension);

bool Guard(Prompts& prompts, const std::function<void()>& handler,
           const std::string& caption = "Error");

}  // namespace platform
