/*
 * Expands a printf-style format in which each conversion and each "*" takes the same counter
 * value. FormatCounter walks the text once, copies plain characters, gathers each "%" item into a
 * Spec and lets Convert lay it out. The format is never handed to printf; what the parser does not
 * accept ends in Refuse, which throws, so no partly filled text is returned.
 */
#include "CounterFormat.h"

#include <cstdint>
#include <stdexcept>

namespace qelmora {

namespace {

struct Spec {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    long long width = 0;
    long long precision = -1;  // -1: none given
    int length = 0;            // 0 none, 1 "l", -1 "h", -2 "hh"
    char conversion = 0;
};

[[noreturn]] void Refuse(const std::string& why) {
    throw std::runtime_error("The clipboard text is no counter format: " + why +
                             "\nOnly %d, %i, %o, %u, %x and %X (with flags, width, precision, h and l), "
                             "%% and at most ten arguments can be filled with the counter.");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits or "*" (the counter); the value is checked against the limit.
long long ReadNumber(std::string_view format, size_t& i, int counter, int& arguments, bool& fromCounter) {
    // With no digits at all the result is 0, so "%d" has width 0 and "%.d" has precision 0. A "*"
    // returns the counter unchecked, possibly negative or above the limit, and the caller must
    // deal with both.
    fromCounter = false;
    if (i < format.size() && format[i] == '*') {
        ++i;
        if (++arguments > kCounterArguments) Refuse("more than ten arguments");
        fromCounter = true;
        return counter;
    }
    long long value = 0;
    while (i < format.size() && IsDigit(format[i])) {
        value = value * 10 + (format[i++] - '0');
        // Checking after each digit keeps value at 1024 or less before the next multiplication, so
        // a long run of digits cannot overflow.
        if (value > kCounterMaxWidth) Refuse("a width or precision above 1024");
    }
    return value;
}

// Zero gives an empty string; Convert adds the "0" itself unless the precision is 0.
std::string Digits(std::uint64_t magnitude, unsigned base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    while (magnitude > 0) {
        out.insert(out.begin(), set[magnitude % base]);
        magnitude /= base;
    }
    return out;
}

std::string Convert(const Spec& spec, int counter) {
    const char c = spec.conversion;
    const bool isSigned = c == 'd' || c == 'i';
    std::string sign;
    std::uint64_t magnitude;
    if (isSigned) {
        // Held in 64 bits so that negating -2147483648 below does not overflow.
        long long v = counter;
        // The length narrows the value first: 40000 with "%hd" prints as -25536.
        if (spec.length == -1) v = static_cast<short>(counter);
        if (spec.length == -2) v = static_cast<signed char>(counter);
        if (v < 0) sign = "-";
        else if (spec.plus) sign = "+";
        else if (spec.space) sign = " ";
        magnitude = std::uint64_t(v < 0 ? -v : v);
    } else {
        // A negative counter is taken modulo 2^32, so -1 prints as ffffffff with "%x".
        magnitude = static_cast<unsigned>(counter);
        if (spec.length == -1) magnitude = static_cast<unsigned short>(counter);
        if (spec.length == -2) magnitude = static_cast<unsigned char>(counter);
    }
    const unsigned base = c == 'o' ? 8 : (c == 'x' || c == 'X') ? 16 : 10;
    std::string digits = Digits(magnitude, base, c == 'X');
    if (magnitude == 0 && spec.precision != 0) digits = "0";
    if (spec.precision > 0 && std::size_t(spec.precision) > digits.size())
        digits.insert(0, std::size_t(spec.precision) - digits.size(), '0');
    std::string prefix;
    // Runs after the precision has added its zeros: 8 with "%#.3o" is already "010" and gets no
    // further zero.
    if (spec.alternate && c == 'o' && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");
    if (spec.alternate && (c == 'x' || c == 'X') && magnitude != 0) prefix = c == 'x' ? "0x" : "0X";
    const std::size_t body = sign.size() + prefix.size() + digits.size();
    const std::size_t pad = std::size_t(spec.width) > body ? std::size_t(spec.width) - body : 0;
    if (spec.left) return sign + prefix + digits + std::string(pad, ' ');
    // Zeros go between sign and digits, so -42 with "%05d" gives "-0042". A precision turns the
    // zero flag off: "%05.3d" gives " -042". The "-" flag, tested first, overrides both.
    if (spec.zero && spec.precision < 0) return sign + prefix + std::string(pad, '0') + digits;
    return std::string(pad, ' ') + sign + prefix + digits;
}

}  // namespace

std::string FormatCounter(std::string_view format, int counter) {
    std::string out;
    int arguments = 0;
    for (size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Spec spec;
        // Flags are taken before the width, so in "%05d" the 0 is a flag and the width is 5.
        for (; i < format.size(); ++i) {
            const char f = format[i];
            if (f == '-') spec.left = true;
            else if (f == '+') spec.plus = true;
            else if (f == ' ') spec.space = true;
            else if (f == '#') spec.alternate = true;
            else if (f == '0') spec.zero = true;
            else break;
        }
        bool fromCounter = false;
        spec.width = ReadNumber(format, i, counter, arguments, fromCounter);
        if (fromCounter && spec.width < 0) {
            // A negative width from an argument is the "-" flag and its magnitude.
            spec.left = true;
            spec.width = -spec.width;
        }
        // Catches a large counter used as width, after its sign was removed; digits were already
        // checked in ReadNumber.
        if (spec.width > kCounterMaxWidth) Refuse("a width or precision above 1024");
        if (i < format.size() && format[i] == '.') {
            ++i;
            spec.precision = ReadNumber(format, i, counter, arguments, fromCounter);
            if (fromCounter && spec.precision < 0) spec.precision = -1;  // as if none were given
            if (spec.precision > kCounterMaxWidth) Refuse("a width or precision above 1024");
        }
        if (i < format.size() && format[i] == 'h') {
            spec.length = -1;
            if (++i < format.size() && format[i] == 'h') {
                spec.length = -2;
                ++i;
            }
        } else if (i < format.size() && format[i] == 'l') {
            spec.length = 1;
            // A single "l" is accepted but changes nothing, as Convert always formats the 32-bit
            // counter.
            if (++i < format.size() && format[i] == 'l') Refuse("the length \"ll\"");
        }
        if (i >= format.size()) Refuse("a \"%\" without a conversion at the end");
        spec.conversion = format[i++];
        if (std::string_view("diouxX").find(spec.conversion) == std::string_view::npos)
            Refuse(std::string("the conversion \"%") + spec.conversion + "\"");
        // Shares its count with the "*" arguments, so "%*.*d" uses three of the ten.
        if (++arguments > kCounterArguments) Refuse("more than ten arguments");
        out += Convert(spec, counter);
    }
    return out;
}

// Adds as unsigned because signed overflow is undefined; 2147483647 is followed by -2147483648.
int NextCounter(int counter) { return static_cast<int>(static_cast<unsigned>(counter) + 1u); }

}  // namespace qelmora
