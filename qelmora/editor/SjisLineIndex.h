// Byte arithmetic of the editor's text control. The editor counts positions as byte
// offsets into the Shift_JIS text, a line break counting as two (CR LF); the widget
// counts characters per line. This index keeps each line's Shift_JIS byte length
// (without its break) so an offset converts to a line and back without walking the
// whole text: prefix sums are kept valid up to the first line changed since, and
// extended only as far as a question needs.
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

    int lineCount() const { return int(m_bytes.size()); }
    int lineBytes(int line) const { return m_bytes[line]; }
    // Offset of the line's first byte.
    int64_t lineStart(int line) const;
    // The line holding the offset; an offset inside a line break belongs to the line
    // it ends, one past the end to the last line.
    int lineOfOffset(int64_t offset) const;
    int64_t totalBytes() const;

private:
    void extendTo(int line) const;
    std::vector<int> m_bytes;
    // m_start[i] is valid for i < m_valid.
    mutable std::vector<int64_t> m_start;
    mutable int m_valid = 0;
};

// The lines of a Shift_JIS text: CR LF, CR and LF all end a line; a text ending in a
// break has an empty last line.
std::vector<std::string_view> SplitLines(std::string_view text);

// Shift_JIS bytes of one character of the lossless mapping (see SjisLossless.h);
// a character without a Shift_JIS form counts 1, for the "?" it becomes.
int SjisLengthOf(char32_t codePoint);

}  // namespace qelmora
