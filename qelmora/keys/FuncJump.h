// The function jump list: the lines of a Shift_JIS text (CR LF breaks) that begin with
// one of the prefixes of the FuncJump setting, each shown by the name behind it.
//
// The prefixes are the "|"-separated fields of the setting up to its first empty field
// or its end, so "sub|void|" and "sub|void" list the same lines; an empty setting lists
// nothing. A line is matched from its first byte in exact case (an indented line is
// not listed); the caption drops the prefix and the one character after it (normally
// a blank) and is cut at its first "{", then at its first "(".
//
//   for (const JumpItem& item : BuildJumpList(text, "sub|void|int|char|public|")) ...
//   // "void main() {" gives {"main", its line index}
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qelmora {

struct JumpItem {
    std::string caption;
    int line = 0;
    bool operator==(const JumpItem&) const = default;
};

std::vector<std::string> JumpPrefixes(std::string_view funcJump);
std::vector<JumpItem> BuildJumpList(std::string_view text, std::string_view funcJump);

}  // namespace qelmora
