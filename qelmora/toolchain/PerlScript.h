// The runs of the Perl window: a scratch script on a text (the current document or the
// clipboard). The text goes to "qel.tmp" beside the editor, the script, with every
// "%target%" replaced by "qel.tmp", to "qel.pl" there, and "qel.pl" runs through the
// `Extpl` template in the console, with the editor's folder as working folder, so the
// script finds "qel.tmp" by its bare name. Its output is shown in the console.
//
// Both files are private (0600: the text may be anyone's document) and replaced whole,
// never left cut short. Nothing is written while the console runs a tool, which may be
// the previous script still reading them ("running..."), nor without a Perl template.
//
// "qel.tmp" has CR LF line ends, as the editor's text has them; "qel.pl" is a Perl
// program on Linux and gets LF, which every Perl construct (here-documents too) reads.
#pragma once

#include "CommandHost.h"
#include "EditorContext.h"

#include <string>
#include <string_view>

namespace qelmora {

// A text saved as lines: every line break (CR LF, CR or LF) becomes lineEnd and the
// last line gets one too; a text that is empty or ends in a break gains none.
std::string AsLines(std::string_view text, std::string_view lineEnd);

// input and script are Shift_JIS. False when nothing ran to its end.
bool RunPerlScript(EditorContext& ctx, CommandHost& host, const std::string& script, const std::string& input);

}  // namespace qelmora
