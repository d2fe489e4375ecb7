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
//
// A script keeps the encoding of the template it came from (ScriptForm): "qel.pl" and
// a saved template are written as the template was, so a UTF-8 template with
// "use utf8;" runs as UTF-8. "qel.tmp" is the editor's text and stays Shift_JIS.
#pragma once

#include "CellSpellings.h"
#include "CommandHost.h"
#include "DocumentFile.h"
#include "EditorContext.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qelmora {

// A text saved as lines: every line break (CR LF, CR or LF) becomes lineEnd and the
// last line gets one too; a text that is empty or ends in a break gains none.
std::string AsLines(std::string_view text, std::string_view lineEnd);

// How a template file is written: Shift_JIS or UTF-8 (with its byte-order mark and
// the spellings of the cells that two code points reach, CellSpellings.h), and its
// line ends. The window's own scripts (the sample, a cleared one) are Shift_JIS, LF.
struct ScriptForm {
    std::string encoding = "SJIS";  // or "UTF8"
    bool byteOrderMark = false;
    CellSpellings spellings;
    bool crlf = false;
    bool operator==(const ScriptForm&) const = default;
};

// A template file's bytes as the window's Shift_JIS text and their form. A file with
// a multi-byte character that is valid UTF-8 throughout is UTF-8 (as the Tag menu
// reads templates); any other is Shift_JIS, its bytes kept as they are. nullopt, with
// why, when a character has no Shift_JIS form.
struct ScriptText {
    std::string text;
    ScriptForm form;
};
std::optional<ScriptText> ReadScript(std::string_view bytes, std::string& why);

// The Shift_JIS script as lines ended by the form's line ends (LF when lf), in the
// form's encoding; lossy when a character has no form there.
EncodedDocument ScriptBytes(std::string_view script, const ScriptForm& form, bool lf = false);

// The question before a script that would lose characters is written, No as default;
// true when it may be written.
bool MayWriteScript(platform::Prompts& prompts, const EncodedDocument& bytes, const ScriptForm& form,
                    const std::string& file);

// input and script are Shift_JIS; "qel.pl" is written in form. False when nothing ran
// to its end.
bool RunPerlScript(EditorContext& ctx, CommandHost& host, const std::string& script, const std::string& input,
                   const ScriptForm& form = {});
// The same with "qel.tmp" written by writeInput (given its path; false when the user
// cancelled it).
bool RunPerlScript(EditorContext& ctx, CommandHost& host, const std::string& script,
                   const std::function<bool(const std::string& path)>& writeInput, const ScriptForm& form);

}  // namespace qelmora
