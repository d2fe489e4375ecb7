// DarkBASIC Pro and AGK projects for the ".g" and ".g2" sources that the translators
// turn into DarkBASIC Pro and AGK programs. A project is named the way the translators
// look for it: the source's path with its last extension replaced, ".dbpro" or
// ".agk" (game.g -> game.dbpro; stage1.2.g2 -> stage1.2.agk).
//
// The DarkBASIC Pro project is made from the template "wendro/mvtemp.dbpro" of the
// suite, every "mvtemp" in it replaced by the project's name; the AGK project file is
// five fixed lines. A new project also gets its starting source, copied from
// "wendro/mvtemp.g" or "wendro/mvtemp.g2" unless a source of that name exists: an
// existing source is never overwritten.
#pragma once

#include "EditorContext.h"

#include <optional>
#include <string>

namespace qelmora {

// Makes the project of source unless it exists. With isNew, also the starting source;
// returns the source to open (none when the project existed or isNew is off).
// Throws std::runtime_error naming the file when the template is missing or a file
// cannot be written.
std::optional<std::string> EnsureDbproProject(const std::string& appDir, const std::string& source, bool isNew);
std::optional<std::string> EnsureAgkProject(const std::string& appDir, const std::string& source, bool isNew);

// File > New DBpro / New AGK: asks for a name (the dialog opens in the suite's
// "projects/" folder), makes the project and opens its source.
void NewProjectCommand(EditorContext& ctx, bool agk);

// A folder setting (`dirDB`, `dirAGK`) as stored: ending in "/", since the settings
// are joined with file names ("%b" + "dbproTEMP/..."); empty stays empty.
std::string FolderSetting(std::string folder);

}  // namespace qelmora
