// Structured BASIC -> numbered MSX BASIC.
//
// The source is MSX BASIC without line numbers, with "*label" lines, /* */ comments,
// "switch v" / "case x:" / "break", and multi-line blocks opened by "begin" and closed by
// "endif". The conversion, in order: the user's rules ("pattern##replacement" lines of
// basrep.def) on the whole text; comments removed; switch/case turned into
// "if v=x then begin ... endif"; each begin...endif block lifted into a subroutine
// "*afterfuncN" at the end of the program (one nesting level per pass); lines numbered
// from 1; every "*label" replaced by the number of its line.
//
// Keywords are found anywhere in a line (also inside strings and longer words), as the
// editor's users write them; the search never starts on the trail byte of a Shift_JIS
// character. A label is replaced only as a whole name, so "*loop" leaves "*loop2" alone.
// A source whose first line starts with a number and a blank (after any blanks) is
// already numbered and passes unchanged. A UTF-8 source and rule file are converted
// to Shift_JIS first (SjisSource.h).
//
// Every step is linear in the length of the program (a 100,000-line program converts
// in well under a second; bench/ConvertBenchmark.cpp). Not done: any other check of
// BASIC syntax.
//
//   std::string out = ConvertStructuredBasic(rules, "cls\r\nif a then begin\r\nprint 1\r\nendif\r\n", re);
//   // "1 cls\r\n2 if a then gosub 3\r\n3 print 1\r\n4 return\r\n"
#pragma once

#include "BRegExp.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brakel {

// A source that cannot be converted into a sound program (a block without "endif", a
// stray "endif", an undefined label, more lines than MSX BASIC numbers, a line over 255
// characters, nesting deeper than the pass limit, a character without a Shift_JIS
// form, a rule line without "##").
class BasicConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int kMaxBlockPasses = 100;

// name: the source's file name, for messages. Errors name the source line.
std::string ConvertStructuredBasic(const std::vector<std::string>& rules, std::string_view source,
                                   bregexp::TBRegExp& re, const std::string& name = "the source");

// Reads the source, converts it and writes the result atomically. Refuses to write
// over the source itself. Throws BasicConvertError, bregexp::BRegExpError or
// std::runtime_error (file errors) with a message for the user.
void ConvertStructuredBasicFile(const std::vector<std::string>& rules, const std::filesystem::path& sourcePath,
                                const std::filesystem::path& outputPath, bregexp::TBRegExp& re);

// The most the launcher reads of a file it takes whole: a structured BASIC source, the
// compiler's assembler output, a file shown by View source. An MSX program fits in 64 KB
// of memory and its disk holds 720 KB, so 4 MB leaves room for any comment; a disk
// image given by mistake is refused from its size instead of taking gigabytes.
constexpr size_t kMaxSourceBytes = size_t(4) << 20;

// The bytes of such a file; a std::runtime_error naming the file and why it was not
// read (its size, when that is the reason) otherwise.
std::string ReadSourceFile(const std::filesystem::path& path);

// Lines of a text: CR, LF and CR LF end a line; a final line end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);
// Each line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace brakel
