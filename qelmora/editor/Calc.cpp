#include "Calc.h"

#include "EditorSettings.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace qelmora {

namespace {

// Two's complement wrap-around without overflowing a signed type: the conversion of
// an out-of-range value to int32_t is modular since C++20.
int Wrap(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }

}  // namespace

std::optional<std::string> Calculate(int x, std::string_view expression) {
    const std::string_view operand = expression.empty() ? expression : expression.substr(1);
    const std::optional<int> y = ParseWholeNumber(operand);
    if (!y) throw std::runtime_error("'" + std::string(operand) + "' is not a valid integer value");
    switch (expression.front()) {
    case '*': return std::to_string(Wrap(int64_t(x) * *y));
    case '+': return std::to_string(Wrap(int64_t(x) + *y));
    case '-': return std::to_string(Wrap(int64_t(x) - *y));
    case '/':
        if (*y == 0) throw std::runtime_error("Division by zero");
        if (x == std::numeric_limits<int>::min() && *y == -1) throw std::runtime_error("Integer overflow");
        return std::to_string(x / *y);
    default: return std::nullopt;
    }
}

}  // namespace qelmora
