// Source directives: "key=value;" written anywhere in a line of the source, usually in
// a comment ("// cmdarg=-v -w;"). The first line holding the key counts; the value
// runs to the first ";" after the key or to the line end. Keys in use: "cmdarg=",
// "maing=", "file=", "cpy=", "scp=", "updir=".
//
// The text is the editor's Shift_JIS text: the key is only found at character starts,
// never inside a double-byte character whose trail byte happens to spell it.
//
//   std::string arg;
//   ReadDirective(text, "cmdarg=", arg);   // arg unchanged when no line holds the key
#pragma once

#include <string>
#include <string_view>

namespace qelmora {

// True when a line held the key; value is then that line's value, else untouched.
bool ReadDirective(std::string_view sjisText, std::string_view key, std::string& value);

// Whether a ccz80++ source uses the sound system (its BASIC loader must start it).
bool UsesMusicLibrary(std::string_view text);

}  // namespace qelmora
