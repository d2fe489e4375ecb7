#include "OptionFields.h"

#include "CommandLine.h"

namespace qelmora {

std::vector<std::string> ExtensionsWithCommands(const platform::SettingsList& settings) {
    std::vector<std::string> extensions;
    for (const std::string& line : settings.lines()) {
        const std::string_view name = platform::NameOf(line);
        if (name.starts_with("Ext")) extensions.emplace_back(name.substr(3));
    }
    return extensions;
}

std::string ExtensionRefusal(std::string_view extension) {
    for (unsigned char c : extension) {
        if (c == '=') return "An extension cannot hold \"=\".";
        if (c == '\r' || c == '\n') return "An extension cannot hold a line break.";
        if (c <= ' ' || c == 0x7F) return "An extension cannot hold blanks or control characters.";
    }
    return {};
}

std::string FuncJumpShown(std::string_view stored) {
    if (stored.ends_with('|')) stored.remove_suffix(1);
    return std::string(stored);
}

std::string FuncJumpStored(std::string_view shown) { return std::string(shown) + '|'; }

std::string BrowsedCommand(const std::string& path) {
    return platform::QuoteArgument(path) + " \"%f\" %a";
}

}  // namespace qelmora
