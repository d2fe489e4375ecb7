// Byte arithmetic of the editor's text control. The editor counts positions as byte
// offsets into the Shift_JIS text, a line break counting as two (CR LF); the widget
// counts characters per line. This index keeps each line's Shift_JIS byte length
// (without its break) so an offset converts to a line and back without walking the
// whole text. The lines are kept in runs of a few hundred, each run with its own
// prefix sums, plus where each run starts: an edit recounts one run and the run
// starts (a few hundred numbers for a 10 MB text), never every line, and a question
// is two binary searches.
//
// Also here: splitting Shift_JIS bytes into lines, and the byte length of one
// character of the widget's text.
//
//   SjisLineIndex index;
//   index.reset({3, 0, 5});          // "abc", "", "de..."
//   index.lineStart(2);              // 3 + 2 + 0 + 2 = 7
//   index.lineOfOffset(6);           // 1
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qelmora {

class SjisLineIndex {
public:
    SjisLineIndex() { reset({0}); }

    // There is always at least one line.
    void reset(std::vector<int> lineBytes);
    // Lines first .. first + oldCount - 1 become the given lines.
    void replaceLines(int first, int oldCount, const std::vector<int>& lineBytes);

    int lineCount() const { return m_lineCount; }
    int lineBytes(int line) const;
    // Offset of the line's first byte.
    int64_t lineStart(int line) const;
    // The line holding the offset; an offset inside a line break belongs to the line
    // it ends, one past the end to the last line.
    int lineOfOffset(int64_t offset) const;
    int64_t totalBytes() const;

private:
    // Consecutive lines: their byte lengths and where each starts, counted from the
    // run's first byte (a line break counts two).
    struct Run {
        std::vector<int> bytes;
        std::vector<int64_t> starts;
        int64_t total = 0;
        void recount();
    };
    void updateRunStarts() const;
    int runOfLine(int line) const;
    void splitLongRun(int run);

    std::vector<Run> m_runs;  // never empty, no run empty
    int m_lineCount = 0;
    // First line and first byte of each run, valid for runs before m_validRuns.
    mutable std::vector<int> m_runLine;
    mutable std::vector<int64_t> m_runByte;
    mutable int m_validRuns = 0;
};

// The lines of a Shift_JIS text: CR LF, CR and LF all end a line; a text ending in a
// break has an empty last line.
std::vector<std::string_view> SplitLines(std::string_view text);

// Shift_JIS bytes of one character of the lossless mapping (see SjisLossless.h);
// a character without a Shift_JIS form counts 1, for the "?" it becomes.
int SjisLengthOf(char32_t codePoint);

}  // namespace qelmora
