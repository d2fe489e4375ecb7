// How a program's output is read: one line at a time, into the UTF-8 text a window
// shows.
//
// Each line is decided on its own, so a tool that prints UTF-8 lines and Shift_JIS
// lines (a Linux tool and a Windows one under it) shows both right:
//   - a NUL byte becomes a blank, so it never cuts off the rest;
//   - with "Use Kanji" ticked, EUC-JP ("EUC") or ISO-2022-JP ("JIS") is converted when
//     the current document names that encoding;
//   - otherwise a line that is valid UTF-8 is taken as it is, characters without a
//     Shift_JIS form included (the window shows what the tool printed);
//   - anything else is Shift_JIS, read through the lossless mapping (a byte that is no
//     character shows as a private-use character that maps back to it).
//
// A line longer than a window keeps is cut in front (CutLine), where no character is
// split, also when no ASCII byte is near.
//
//   const OutputReading sjis{"SJIS", false};
//   std::string shown = DecodeOutputLine("\x82\xa0", sjis);     // "あ"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace output {

struct OutputReading {
    std::string encodingName;  // the document's: "EUC" and "JIS" matter with useKanji
    bool useKanji = false;
};

// One line of output, without its break, as UTF-8.
std::string DecodeOutputLine(std::string_view line, const OutputReading& reading);

// Where an unended line is cut so that its part from `at` on still reads right: `at`
// is the first character start at or after `from`; `prefix` goes in front of the kept
// part (an ISO-2022-JP escape that the cut would leave behind).
struct LineCut {
    size_t at;
    std::string prefix;
};
// The line is read as its bytes so far say: UTF-8 when they are (a sequence cut at
// their end allowed), else Shift_JIS, or EUC-JP / ISO-2022-JP as the reading says.
LineCut CutLine(std::string_view line, size_t from, const OutputReading& reading);

}  // namespace output
