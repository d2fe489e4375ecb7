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

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

class Prompts {
public:
    virtual ~Prompts() = default;
    virtual Answer message(const std::string& text, const std::string& caption,
                           Buttons buttons = Buttons::Ok) = 0;
    virtual std::optional<std::string> input(const std::string& caption,
                                             const std::string& prompt,
                                             const std::string& initial) = 0;
    // filter in the usual "Text (*.txt);;All (*)" form
    virtual std::optional<std::string> openFile(const std::string& caption, const std::string& dir,
                                                const std::string& filter) = 0;
    virtual std::optional<std::string> saveFile(const std::string& caption, const std::string& path,
                                                const std::string& filter) = 0;
    virtual std::optional<std::string> chooseFolder(const std::string& caption,
                                                    const std::string& dir) = 0;
};

// Test double: records every question and answers from queues; an empty queue answers
// the first button (Ok / Yes) and "no value" for inputs and dialogs.
class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        std::string kind;  // "message", "input", "open", "save", "folder"
        std::string text;
        std::string caption;
    };

    Answer message(const std::string& text, const std::string& caption, Buttons buttons) override;
    std::optional<std::string> input(const std::string& caption, const std::string& prompt,
                                     const std::string& initial) override;
    std::optional<std::string> openFile(const std::string& caption, const std::string& dir,
                                        const std::string& filter) override;
    std::optional<std::string> saveFile(const std::string& caption, const std::string& path,
                                        const std::string& filter) override;
    std::optional<std::string> chooseFolder(const std::string& caption, const std::string& dir) override;

    std::deque<Answer> answers;
    std::deque<std::optional<std::string>> values;  // for input and the file dialogs
    std::vector<Shown> shown;

private:
    std::optional<std::string> nextValue();
};

// Runs a command handler; an exception shows its message in a message box and the
// handler is left (what the program's exception handler did). Returns false then.
bool Guard(Prompts& prompts, const std::function<void()>& handler,
           const std::string& caption = "Error");

}  // namespace platform
