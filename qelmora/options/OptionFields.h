// The settings rules of the options dialog that are more than copying a field: which
// extensions have a Command template, which extension can name one, the jump-list
// prefixes with their closing "|", and the command a browsed program starts.
//
//   FuncJumpShown("sub|void|") == "sub|void";  FuncJumpStored("sub|void") == "sub|void|"
//   BrowsedCommand("/opt/my tools/ed") == "\"/opt/my tools/ed\" \"%f\" %a"
#pragma once

#include "SettingsList.h"

#include <string>
#include <string_view>
#include <vector>

namespace qelmora {

// For every line whose name begins with exactly "Ext" (letter case counts), in list
// order, the rest of its name.
std::vector<std::string> ExtensionsWithCommands(const platform::SettingsList& settings);

// Why an extension cannot be stored as `Ext` + extension, or "" when it can: "="
// would end the name early, a line break would split the line, and a blank or other
// control character makes a name no lookup by a file's extension can ever reach.
std::string ExtensionRefusal(std::string_view extension);

// `FuncJump` ends with a "|" that the edit field leaves out; a value without one
// (written by hand) is shown whole rather than losing its last character.
std::string FuncJumpShown(std::string_view stored);
// The field's text followed by "|", so an empty field still stores "|" and every
// value that ends with "|" comes back unchanged.
std::string FuncJumpStored(std::string_view shown);

// A browsed program as a Command template: its path as one argument, then the file
// and the "cmdarg=" arguments. Throws std::invalid_argument for a path holding a
// double quote, which no command line of the suite can pass.
std::string BrowsedCommand(const std::string& path);

}  // namespace qelmora
