// The launcher's key=value arguments: one argument a line, looked up by key.
//
// A key matches the text before a line's first "=", ignoring case; the first matching
// line counts and the value is the rest after that "=". Lines without "=" take no
// part; a missing key reads as "". Values are compared exactly: IsOne("rom") holds for
// "rom=1" only, not for "rom= 1".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brakel {

class LauncherArgs {
public:
    LauncherArgs() = default;
    explicit LauncherArgs(std::vector<std::string> lines) : m_lines(std::move(lines)) {}

    std::string value(std::string_view key) const;
    bool is(std::string_view key, std::string_view wanted) const { return value(key) == wanted; }
    bool isOne(std::string_view key) const { return is(key, "1"); }
    // Replaces the first matching line, or appends one.
    void setValue(std::string_view key, std::string_view value);

    const std::vector<std::string>& lines() const { return m_lines; }

private:
    int indexOf(std::string_view key) const;
    std::vector<std::string> m_lines;
};

// The class library's integer conversion: optional sign and decimal digits, nothing
// else; throws std::invalid_argument with "'<text>' is not a valid integer value".
int ToInteger(const std::string& text);

}  // namespace brakel
