// The one rule by which every command line of the suite becomes arguments. No shell
// is ever involved: blanks and control characters separate arguments, a double quote
// toggles a quoted stretch and is dropped (it may stand anywhere in an argument), there
// are no backslash escapes, and "" stands for an empty argument.
//
//   SplitCommandLine(R"(brakel "infile=a b.bin" org=8500)")
//       -> {"brakel", "infile=a b.bin", "org=8500"}
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::string> SplitCommandLine(std::string_view line);

// Quotes an argument when it needs it, so SplitCommandLine gives it back whole.
// The rule has no way to write a double quote inside an argument: such an argument
// throws std::invalid_argument rather than being split differently later.
std::string QuoteArgument(std::string_view arg);
std::string JoinCommandLine(const std::vector<std::string>& args);

struct Placeholder {
    std::string key;    // e.g. "%f"
    std::string value;
    bool isList = false;  // stands for a list of arguments (an option text, "cmdarg=")
    // A list given as its arguments: standing alone it becomes exactly these, never
    // joined and split again (a value may hold any character, a double quote too).
    std::optional<std::vector<std::string>> items = std::nullopt;
};

// Splits the template first, then replaces placeholders inside each argument in one
// pass, so a value holding blanks, quotes, ";" or another placeholder stays one
// argument and is never expanded again. Placeholders are tried in the given order at
// each position. Two exceptions keep users' templates working: an argument that is
// exactly a list placeholder is replaced by its value split by the same rule, and an
// argument that is exactly a placeholder whose value is empty leaves no argument.
std::vector<std::string> ExpandCommandTemplate(std::string_view templ,
                                               const std::vector<Placeholder>& placeholders);

}  // namespace platform
