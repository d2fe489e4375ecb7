// The counter insertion (Alt+L) fills a printf-style format from the clipboard with
// the counter. The text comes from outside, so it is never handed to printf: this
// small formatter knows the integer conversions only and refuses everything else.
//
// Accepted: "%%" and the conversions d i o u x X with the flags "-+ #0", a width and
// a precision (digits or "*", which takes the counter as its value), and the length
// letters h, hh and l (l is the 32-bit int the format was written for). Every
// conversion and every "*" takes one argument, and all of them are the counter, as if
// printf were given ten int arguments equal to it; the output equals what snprintf
// makes of the same format with ten such int arguments.
//
// Refused (std::runtime_error naming the fault): any other conversion ("%s", "%n",
// "%p", "%f", "%c" ...), "$" positions, other length letters, a lone "%" at the end,
// more than ten arguments, and a width or precision above 1024 (also one that "*"
// takes from the counter), so that a clipboard text cannot ask for gigabytes.
//
//   FormatCounter("id%03d", 5) == "id005"
//   FormatCounter("%s", 5)     throws
#pragma once

#include <string>
#include <string_view>

namespace qelmora {

inline constexpr int kCounterArguments = 10;
inline constexpr int kCounterMaxWidth = 1024;

std::string FormatCounter(std::string_view format, int counter);

// The counter after one insertion; it wraps from the largest int to the smallest.
int NextCounter(int counter);

}  // namespace qelmora
