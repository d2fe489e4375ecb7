// Edit > SQL (Ctrl+Alt+Q): hands the selected text to the user's Perl script named by
// `Dbscript` (beside the editor) through the `Extpl` template, in the console's SQL
// mode. The script gets, as "%a", seven arguments: `Dbd`, the host (`Dbhost` or
// "localhost"), `Dbname`, `Dbuser`, the password, "1" to commit or "0" to roll back,
// and the Kanji Code `Dbknj` ("SJIS" when unset, as Options shows it). An empty
// password stays one empty argument and a value with blanks stays one argument, so
// nothing can shift the commit flag.
//
// The selection goes to "sql.dat" beside the editor in UTF-8, with the line ends that
// `Retcode` + Kanji Code asks for, each character spelled as a save of the tab writes
// it (a UTF-8 file's ¥ and 〜 stay ¥ and 〜, CellSpellings.h); the Kanji Code names
// only the code the database keeps its text in, and the script converts to it (the
// shipped sqlx.pl refuses what that code cannot hold or would turn into another
// character). So the code reaches the script with the run itself, never through the
// settings file, and every character the editor hands is one the script reads. Bytes
// of the selection that are no character (a lead byte alone, an unassigned cell) have
// no UTF-8 form: the command names the first and asks before it hands "〓" (U+3013)
// in their place, No as default. A tab whose loading lost something ("!") is asked
// about first, as a save asks, No as default.
//
// The password is on the script's command line because scripts rely on that; other
// local users can read a command line while it runs. "sql.dat" is private (0600), and
// a failed write stops the run, so the script never runs an earlier selection.
#pragma once

#include "CommandHost.h"
#include "EditorContext.h"

#include <string>
#include <string_view>

namespace qelmora {

// The Perl window's message for an empty `Extpl`.
extern const char* const kNoPerlMessage;

void RunSqlCommand(EditorContext& ctx, CommandHost& host, bool commit);

// The selection as "sql.dat" holds it: UTF-8 in the tab's spellings, each byte or cell
// without a character as "〓". *firstLost (when given) is where the first such one
// starts, npos for none.
std::string SqlHandOff(std::string_view sjis, const CellSpellings& spellings, size_t* firstLost = nullptr);

}  // namespace qelmora
