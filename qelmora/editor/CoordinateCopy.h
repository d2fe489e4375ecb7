// Tag > Copy y and Copy yz: a BASIC statement on x turned into the same statement on
// y or z, for lines such as "X=X+1:" or "For x=0 To 7:PSET(x,0):Next".
// Letters are changed only where they are characters of their own (never the trail
// byte of a double-byte character), and an x inside the word "Next", in any letter
// case, stays.
//
//   YVersionOf("X=X+1:") == "Y=Y+1:";  ZVersionOf("for x=0:next") == "for z=0:next"
#pragma once

#include <string>
#include <string_view>

namespace qelmora {

std::string YVersionOf(std::string_view line);
std::string ZVersionOf(std::string_view line);

// The line without leading and trailing blanks and control characters (bytes up to
// 0x20, which are never part of a double-byte character).
std::string_view TrimBlanks(std::string_view line);

}  // namespace qelmora
