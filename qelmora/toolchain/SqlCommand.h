// Edit > SQL (Ctrl+Alt+Q): hands the selected text to the user's Perl script named by
// `Dbscript` (beside the editor) through the `Extpl` template, in the console's SQL
// mode. The selection goes to "sql.dat" beside the editor in the `Dbknj` encoding; the
// script gets, as "%a", exactly six arguments: `Dbd`, the host (`Dbhost` or
// "localhost"), `Dbname`, `Dbuser`, the password and "1" to commit or "0" to roll back.
// An empty password stays one empty argument and a value with blanks stays one
// argument, so nothing can shift the commit flag.
//
// The password is on the script's command line because scripts rely on that; other
// local users can read a command line while it runs. "sql.dat" is private (0600), and
// a failed write stops the run, so the script never runs an earlier selection.
#pragma once

#include "CommandHost.h"
#include "EditorContext.h"

namespace qelmora {

// The Perl window's message for an empty `Extpl`.
extern const char* const kNoPerlMessage;

void RunSqlCommand(EditorContext& ctx, CommandHost& host, bool commit);

}  // namespace qelmora
