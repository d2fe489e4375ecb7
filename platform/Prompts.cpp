/*
 * Answers prompts from queues filled beforehand and logs each one, so code that asks a user can
 * run without a dialog. The methods first append to shown, then take the front of their queue, so
 * entries must be queued in the order the questions come; input, file and folder questions share
 * one queue. Guard stands apart: it runs a handler and turns an exception into a message on the
 * Prompts it is given.
 */
#include "Prompts.h"

#include <exception>
#include <filesystem>

namespace platform {

namespace {

// An empty queue and a queued nullopt look alike to the caller, but only the second uses up an
// entry.
template <class T>
std::optional<T> Next(std::deque<std::optional<T>>& queue) {
    if (queue.empty()) return std::nullopt;
    auto v = queue.front();
    queue.pop_front();
    return v;
}

}  // namespace

Answer ScriptedPrompts::message(const std::string& text, const std::string& caption, Buttons buttons,
                                MessageStyle style) {
    shown.push_back({"message", text, caption, style, {}, buttons});
    if (!answers.empty()) {
        // Returned as queued, without a check that buttons offers it.
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    if (style.defaultAnswer) return *style.defaultAnswer;
    return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
}

std::optional<std::string> ScriptedPrompts::input(const std::string& caption, const std::string& prompt,
                                                  const std::string& initial) {
    shown.push_back({"input", prompt, caption, {}, initial});
    return Next(values);
}

std::optional<std::string> ScriptedPrompts::openFile(const std::string& caption, const std::string& dir,
                                                     const std::string&) {
    shown.push_back({"open", dir, caption});
    return Next(values);
}

std::optional<std::string> ScriptedPrompts::saveFile(const std::string& caption, const std::string& path,
                                                     const std::string&, const std::string& defaultExtension) {
    shown.push_back({"save", path, caption});
    auto chosen = Next(values);
    // A missing value stays missing; only a chosen name is completed.
    if (chosen) chosen = WithDefaultExtension(*chosen, defaultExtension);
    return chosen;
}

std::string WithDefaultExtension(const std::string& path, const std::string& defaultExtension) {
    if (defaultExtension.empty() || path.empty()) return path;
    // Only the last part of the path counts: "/a.b/prog" with "bas" becomes "/a.b/prog.bas", and
    // ".profile" becomes ".profile.bas".
    const std::filesystem::path name = std::filesystem::path(path).filename();
    if (name.has_extension()) return path;
    return path + "." + defaultExtension;
}

std::optional<std::string> ScriptedPrompts::chooseFolder(const std::string& caption, const std::string& dir) {
    shown.push_back({"folder", dir, caption});
    return Next(values);
}

std::optional<unsigned> ScriptedPrompts::chooseColor(const std::string& caption, unsigned) {
    shown.push_back({"color", {}, caption});
    return Next(colors);
}

std::optional<FontChoice> ScriptedPrompts::chooseFont(const std::string& caption, const FontChoice&) {
    shown.push_back({"font", {}, caption});
    return Next(fonts);
}

// What the handler changed before it threw stays changed. An exception from message() itself is
// not caught here and reaches the caller.
bool Guard(Prompts& prompts, const std::function<void()>& handler, const std::string& caption) {
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        prompts.message(e.what(), caption, Buttons::Ok, {Icon::Stop, {}});
    } catch (...) {
        prompts.message("unexpected error", caption, Buttons::Ok, {Icon::Stop, {}});
    }
    return false;
}

}  // namespace platform
