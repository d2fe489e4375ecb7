#include "Prompts.h"

#include <exception>
#include <filesystem>

namespace platform {

Answer ScriptedPrompts::message(const std::string& text, const std::string& caption, Buttons buttons,
                                MessageStyle style) {
    shown.push_back({"message", text, caption, style});
    if (!answers.empty()) {
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    if (style.defaultAnswer) return *style.defaultAnswer;
    return (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) ? Answer::Yes : Answer::Ok;
}

std::optional<std::string> ScriptedPrompts::nextValue() {
    if (values.empty()) return std::nullopt;
    auto v = values.front();
    values.pop_front();
    return v;
}

std::optional<std::string> ScriptedPrompts::input(const std::string& caption, const std::string& prompt,
                                                  const std::string&) {
    shown.push_back({"input", prompt, caption});
    return nextValue();
}

std::optional<std::string> ScriptedPrompts::openFile(const std::string& caption, const std::string& dir,
                                                     const std::string&) {
    shown.push_back({"open", dir, caption});
    return nextValue();
}

std::optional<std::string> ScriptedPrompts::saveFile(const std::string& caption, const std::string& path,
                                                     const std::string&, const std::string& defaultExtension) {
    shown.push_back({"save", path, caption});
    auto chosen = nextValue();
    if (chosen) chosen = WithDefaultExtension(*chosen, defaultExtension);
    return chosen;
}

std::string WithDefaultExtension(const std::string& path, const std::string& defaultExtension) {
    if (defaultExtension.empty() || path.empty()) return path;
    const std::filesystem::path name = std::filesystem::path(path).filename();
    if (name.has_extension()) return path;
    return path + "." + defaultExtension;
}

std::optional<std::string> ScriptedPrompts::chooseFolder(const std::string& caption, const std::string& dir) {
    shown.push_back({"folder", dir, caption});
    return nextValue();
}

bool Guard(Prompts& prompts, const std::function<void()>& handler, const std::string& caption) {
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        prompts.message(e.what(), caption);
    } catch (...) {
        prompts.message("unexpected error", caption);
    }
    return false;
}

}  // namespace platform
