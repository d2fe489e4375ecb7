/*
 * FormatCounter is measured against the C library: accepted formats run over a set of counters,
 * and the text must equal what snprintf makes of the same format. Formats outside the accepted
 * set, or asking for too much width, precision or too many arguments, must throw instead.
 * NextCounter is checked at the edge where an int would overflow.
 */
#include "CounterFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace qelmora;

namespace {

// What the C library makes of the format with ten int arguments, all the counter.
// The "l" letter stands for the 32-bit int the formats were written for, so the
// library is given the format without it.
std::string Libc(std::string format, int n) {
    // "%ld" becomes "%d", while the l of "plain" stays because no conversion letter follows it.
    // Without this, snprintf would read a long where an int was passed.
    for (size_t at = format.find('l'); at != std::string::npos; at = format.find('l', at + 1))
        if (at + 1 < format.size() && std::string_view("diouxX").find(format[at + 1]) != std::string_view::npos)
            format.erase(at, 1);
    static char buffer[1 << 16];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // Surplus arguments are ignored by snprintf, so ten serve shorter formats too. Ten "%d" use
    // them up, and so do five "%*d", which take a width and a value apiece.
    const int length = std::snprintf(buffer, sizeof buffer, format.c_str(), n, n, n, n, n, n, n, n, n, n);
#pragma GCC diagnostic pop
    // snprintf returns the length the whole text needs, even when it was cut, so a smaller value
    // proves that the buffer holds all of it.
    EXPECT_LT(size_t(length), sizeof buffer);
    return std::string(buffer, size_t(length));
}

}  // namespace

TEST(CounterFormatTest, EveryAcceptedFormAgreesWithSnprintf) {
    const char* formats[] = {
        "", "plain text", "id%03d", "%d", "%i", "%u", "%o", "%x", "%X", "%%", "100%% %d%%",
        "%5d|%-5d|%05d|%+d|% d|%+5d|%-+5d", "%.3d|%.0d|%.d|%8.3d|%08.3d|%-8.3x", "%#o|%#x|%#X|%#.0o|%#08x|%#5o",
        "%hd|%hu|%hx|%hhd|%hhu|%hhx|%hho", "%ld|%lu|%lx|%lX|%lo|%li", "%*d|%-*d|%.*d|%*.*x",
        "%+u|% x|%0-6d|%+ d", "%1024d", "%.1024x", "%d%d%d%d%d%d%d%d%d%d", "%*d%*d%*d%*d%*d",
        "a%db%ic%od%ue%xf%Xg",
    };
    const int counters[] = {0, 1, 5, 7, 42, 255, 256, 1023, 1024, 65535, 65536, -1, -5, -42, -128, -1024, -1025,
                            INT_MAX, INT_MIN, INT_MIN + 1};
    for (const char* format : formats) {
        for (int n : counters) {
            const std::string f = format;
            // A width taken from the counter beyond the limit is refused (tested below).
            if (f.find('*') != std::string::npos && (n > kCounterMaxWidth || n < -kCounterMaxWidth)) continue;
            SCOPED_TRACE(f + " with " + std::to_string(n));
            EXPECT_EQ(FormatCounter(f, n), Libc(f, n));
        }
    }
}

TEST(CounterFormatTest, RefusesWhatIsNotAnIntegerConversionOrAsksForTooMuch) {
    // The limits are approached from just outside: eleven "%d" need one argument more than the
    // ten, six "%*d" need twelve, and 1025 is one above the width and precision accepted in the
    // test before. A "%" with no conversion after it is refused as well.
    const struct {
        const char* format;
        int counter;
    } rows[] = {
        {"%s", 1}, {"%n", 1}, {"%p", 1}, {"%f", 1}, {"%c", 65}, {"%e", 1}, {"%g", 1}, {"%a", 1}, {"%ls", 1},
        {"%lld", 1}, {"%jd", 1}, {"%zd", 1}, {"%Lf", 1}, {"%1$d", 1}, {"%'d", 1}, {"%", 1}, {"abc%", 1},
        {"%5", 1}, {"%-", 1}, {"%.", 1}, {"%hh", 1}, {"%d%d%d%d%d%d%d%d%d%d%d", 1},
        {"%*d%*d%*d%*d%*d%*d", 1}, {"%d%%%d%d%d%d%d%d%d%d%d%s", 1}, {"%1025d", 1}, {"%.1025d", 1},
        {"%99999999999999999999d", 1}, {"%*d", 1025}, {"%*d", -1025}, {"%*d", INT_MIN}, {"%.*d", 1025},
        {"%.*d", INT_MAX}, {"%d\x82\xa0%\x82\xa0", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_THROW(FormatCounter(row.format, row.counter), std::runtime_error);
    }
}

TEST(CounterFormatTest, TheCounterWrapsInsteadOfOverflowing) {
    EXPECT_EQ(NextCounter(5), 6);
    EXPECT_EQ(NextCounter(-1), 0);
    EXPECT_EQ(NextCounter(INT_MAX), INT_MIN);
}
