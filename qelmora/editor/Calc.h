// Edit > Calc: a whole number in the text changed by an expression such as "*2",
// an operator (*, +, - or /) followed by a whole number. Arithmetic is on 32-bit
// signed numbers: +, - and * wrap around modulo 2^32, / truncates toward zero.
//
//   Calculate(12, "*2") == "24";  Calculate(7, "x5") == std::nullopt
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qelmora {

// The text that replaces the number x, or nullopt when the expression's first
// character is no operator. Throws std::runtime_error, naming the fault, when the
// rest of the expression is no whole number, on a division by zero and on
// -2147483648 / -1 (whose quotient has no 32-bit form).
std::optional<std::string> Calculate(int x, std::string_view expression);

}  // namespace qelmora
