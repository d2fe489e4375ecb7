/*
 * Keeps each shortcut at its first appearance only: "A", "", "A", "" gives true, true, false,
 * true.
 */
#include "ShortcutRule.h"

#include <set>

namespace dorvane {

std::vector<bool> FirstInMenuOrderWins(const std::vector<std::string>& shortcuts) {
    std::vector<bool> keep;
    std::set<std::string> taken;
    for (const auto& s : shortcuts) keep.push_back(s.empty() || taken.insert(s).second);
    return keep;
}

}  // namespace dorvane
