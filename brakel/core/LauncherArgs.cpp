#include "LauncherArgs.h"

#include "SettingsList.h"

#include <climits>
#include <stdexcept>

namespace brakel {

int LauncherArgs::indexOf(std::string_view key) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const std::string& line = m_lines[i];
        const size_t eq = line.find('=');
        if (eq != std::string::npos && platform::EqualsIgnoreCase(std::string_view(line).substr(0, eq), key))
            return int(i);
    }
    return -1;
}

std::string LauncherArgs::value(std::string_view key) const {
    const int i = indexOf(key);
    return i < 0 ? std::string() : m_lines[size_t(i)].substr(m_lines[size_t(i)].find('=') + 1);
}

void LauncherArgs::setValue(std::string_view key, std::string_view value) {
    std::string line = std::string(key) + "=" + std::string(value);
    if (const int i = indexOf(key); i >= 0)
        m_lines[size_t(i)] = std::move(line);
    else
        m_lines.push_back(std::move(line));
}

int ToInteger(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    const size_t digitsFrom = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value <= INT_MAX; ++i)
        value = value * 10 + (text[i] - '0');
    if (i == digitsFrom || i != text.size() || value > INT_MAX)
        throw std::invalid_argument("'" + text + "' is not a valid integer value");
    return int(negative ? -value : value);
}

}  // namespace brakel
