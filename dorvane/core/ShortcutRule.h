// When two menu commands carry the same shortcut, the key press goes to the first of
// them in menu order (the File menu's "New file" before View > Sort > "Name"); the
// later ones keep their item but lose the key, so the toolkit never sees an ambiguous
// shortcut and drops both.
#pragma once

#include <string>
#include <vector>

namespace dorvane {

// shortcuts in menu order, in one normalised text form; "" is no shortcut. Returns for
// each whether it keeps its key.
std::vector<bool> FirstInMenuOrderWins(const std::vector<std::string>& shortcuts);

}  // namespace dorvane
