// Byte arithmetic of the editor's text control. The editor counts positions as byte
// offsets into the Shift_JIS text, a line break counting as two (CR LF); the widget
// counts characters per row. A row is one line, or a piece of a very long line that
// the control shows as several rows: such a row "continues" the one above, and no
// byte lies between them. This index keeps each row's Shift_JIS byte length
// (without its break) and whether it continues the row above, so an offset converts
// to a row or a line and back without walking the whole text. The rows are kept in
// runs of a few hundred, each run with its own prefix sums, plus where each run
// starts: an edit recounts one run and the run starts (a few hundred numbers for a
// 10 MB text), never every row, and a question is two binary searches.
//
// Also here: splitting Shift_JIS bytes into lines, and the byte length of one
// character of the widget's text.
//
//   SjisLineIndex index;
//   index.reset({3, 0, 5});          // "abc", "", "de..."
//   index.lineStart(2);              // 3 + 2 + 0 + 2 = 7
//   index.lineOfOffset(6);           // 1
//   index.reset({3, {4, true}});     // "abc" and "defg" shown as two rows of one line
//   index.rowStart(1);               // 3
//   index.lineCount();               // 1
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qelmora {

class SjisLineIndex {
public:
    struct Row {
        Row(int bytes = 0, bool continues = false) : bytes(bytes), continues(continues) {}
        int bytes;
        // Part of the line of the row above, with no break between them. The first
        // row always begins a line.
        bool continues;
    };

    SjisLineIndex() { reset({0}); }

    // There is always at least one row.
    void reset(std::vector<Row> rows);
    // Rows first .. first + oldCount - 1 become the given rows.
    void replaceRows(int first, int oldCount, const std::vector<Row>& rows);

    int rowCount() const { return m_rowCount; }
    int rowBytes(int row) const;
    bool rowContinues(int row) const;
    // Offset of the row's first byte.
    int64_t rowStart(int row) const;
    // The row holding the offset; an offset inside a line break belongs to the row
    // it ends, one past the end to the last row, and where a row continues another
    // the offset between them to the later one.
    int rowOfOffset(int64_t offset) const;

    int lineCount() const;
    // The rows that continue the row above, in order: none while every line is one row.
    std::vector<int> continuingRows() const;
    int lineOfRow(int row) const;
    int firstRowOfLine(int line) const;
    int64_t lineStart(int line) const { return rowStart(firstRowOfLine(line)); }
    // As rowOfOffset(), for lines.
    int lineOfOffset(int64_t offset) const { return lineOfRow(rowOfOffset(offset)); }
    int64_t totalBytes() const;

private:
    // Consecutive rows; where each starts, counted from the run's first row (a line
    // break counts two, the joint of a continuing row nothing); and how many rows
    // up to each one begin a line.
    struct Run {
        std::vector<Row> rows;
        std::vector<int64_t> starts;
        std::vector<int> lines;
        int64_t total = 0;  // up to the end of the last row
        void recount();
    };
    void updateRunStarts() const;
    int runOfRow(int row) const;
    void splitLongRun(int run);

    std::vector<Run> m_runs;  // never empty, no run empty
    int m_rowCount = 0;
    // First row, first byte and lines begun before each run, valid for runs before
    // m_validRuns.
    mutable std::vector<int> m_runRow;
    mutable std::vector<int64_t> m_runByte;
    mutable std::vector<int> m_runLine;
    mutable int m_validRuns = 0;
};

// The lines of a Shift_JIS text: CR LF, CR and LF all end a line; a text ending in a
// break has an empty last line.
std::vector<std::string_view> SplitLines(std::string_view text);

// Shift_JIS bytes of one character of the lossless mapping (see SjisLossless.h);
// a character without a Shift_JIS form counts 1, for the "?" it becomes.
int SjisLengthOf(char32_t codePoint);

}  // namespace qelmora
