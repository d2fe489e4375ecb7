// Test helpers: run a converter the way callers do (measure, then convert
// into count + 4) and return the output as a string.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>

namespace encoding::test {

inline std::string bytes(std::initializer_list<unsigned> values)
{
    std::string s;
    for (unsigned v : values)
        s += static_cast<char>(v);
    return s;
}

template <typename Out, typename In, typename Convert>
std::basic_string<Out> convertAll(Convert convert, const In* in, bool* replaced = nullptr)
{
    bool measuredReplaced = false;
    const std::ptrdiff_t n = convert(nullptr, in, 0, &measuredReplaced);
    std::basic_string<Out> out(static_cast<std::size_t>(n) + 4, Out(0x55));
    bool convertedReplaced = false;
    EXPECT_EQ(convert(out.data(), in, n + 4, &convertedReplaced), n);
    EXPECT_EQ(out[static_cast<std::size_t>(n)], Out(0));
    EXPECT_EQ(measuredReplaced, convertedReplaced);
    if (replaced)
        *replaced = convertedReplaced;
    out.resize(static_cast<std::size_t>(n));
    return out;
}

template <typename Convert>
std::string toBytes(Convert convert, const std::string& in, bool* replaced = nullptr)
{
    return convertAll<char>(convert, in.c_str(), replaced);
}

}  // namespace encoding::test
