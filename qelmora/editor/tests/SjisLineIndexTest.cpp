#include "SjisLineIndex.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

using namespace qelmora;

TEST(SjisLineIndexTest, OffsetsCountALineBreakAsTwo) {
    SjisLineIndex index;
    index.reset({3, 0, 5});
    EXPECT_EQ(index.lineStart(0), 0);
    EXPECT_EQ(index.lineStart(1), 5);
    EXPECT_EQ(index.lineStart(2), 7);
    EXPECT_EQ(index.totalBytes(), 12);
    struct Row {
        int64_t offset;
        int line;
    };
    const Row rows[] = {{0, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        EXPECT_EQ(index.lineOfOffset(row.offset), row.line);
    }
}

TEST(SjisLineIndexTest, ReplacingLinesMovesOnlyWhatFollows) {
    SjisLineIndex index;
    index.reset({1, 2, 3, 4});
    EXPECT_EQ(index.lineStart(3), 1 + 2 + 3 + 6);
    index.replaceRows(1, 2, {10});  // two lines joined into one
    EXPECT_EQ(index.lineCount(), 3);
    EXPECT_EQ(index.lineStart(2), 1 + 10 + 4);
    EXPECT_EQ(index.lineOfOffset(14), 1);
    EXPECT_EQ(index.lineOfOffset(15), 2);
    index.replaceRows(0, 1, {0, 0, 0});  // a line split into three
    EXPECT_EQ(index.lineCount(), 5);
    EXPECT_EQ(index.lineStart(4), 2 + 2 + 2 + 12);
    index.replaceRows(0, 5, {});
    EXPECT_EQ(index.lineCount(), 1);
    EXPECT_EQ(index.totalBytes(), 0);
}

// Thousands of lines are kept in several runs: edits inside one run, across runs,
// emptying runs and growing one past its split size must all agree with a plain
// list of lengths.
TEST(SjisLineIndexTest, EditsAcrossRunsAgreeWithAPlainList) {
    std::mt19937 random(7);
    std::vector<int> model(5000);
    for (int& bytes : model) bytes = int(random() % 80);
    SjisLineIndex index;
    index.reset({model.begin(), model.end()});
    const auto check = [&](int step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(index.lineCount(), int(model.size()));
        int64_t start = 0;
        for (int line = 0; line < int(model.size()); ++line) {
            ASSERT_EQ(index.rowBytes(line), model[line]) << "line " << line;
            ASSERT_EQ(index.lineStart(line), start) << "line " << line;
            ASSERT_EQ(index.lineOfOffset(start), line);
            ASSERT_EQ(index.lineOfOffset(start + model[line] + 1), line);  // inside the break
            start += model[line] + 2;
        }
        EXPECT_EQ(index.totalBytes(), start - 2);
    };
    for (int step = 0; step < 300; ++step) {
        const int first = int(random() % (model.size() + 1));
        const int maxOld = int(model.size()) - first;
        // Mostly small edits; now and then a stretch of thousands of lines.
        const int oldCount = std::min(maxOld, int(random() % (step % 25 == 0 ? 3000 : 4)));
        std::vector<int> lines(random() % (step % 40 == 0 ? 2500 : 3));
        for (int& bytes : lines) bytes = int(random() % 80);
        model.erase(model.begin() + first, model.begin() + first + oldCount);
        model.insert(model.begin() + first, lines.begin(), lines.end());
        if (model.empty()) model.push_back(0);
        index.replaceRows(first, oldCount, {lines.begin(), lines.end()});
        if (step % 10 == 0) check(step);
        // Questions between edits must not hide a stale run start.
        const int probe = int(random() % model.size());
        ASSERT_EQ(index.lineStart(probe),
                  std::accumulate(model.begin(), model.begin() + probe, int64_t(0)) + 2 * int64_t(probe));
    }
    check(-1);
}

TEST(SjisLineIndexTest, SplitLinesTakesEveryBreak) {
    auto lines = SplitLines("a\r\nb\rc\nd\r\n");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[1], "b");
    EXPECT_EQ(lines[2], "c");
    EXPECT_EQ(lines[3], "d");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(SplitLines("").size(), 1u);
    // A trail byte is never a break: 0x0A and 0x0D lie outside the trail range.
    EXPECT_EQ(SplitLines("\x82\xa0\x81\x5c").size(), 1u);
}

TEST(SjisLineIndexTest, CharacterLengths) {
    EXPECT_EQ(SjisLengthOf(U'A'), 1);
    EXPECT_EQ(SjisLengthOf(0xFF71), 1);    // half-width katakana a
    EXPECT_EQ(SjisLengthOf(0x3042), 2);    // hiragana a
    EXPECT_EQ(SjisLengthOf(0xF0080), 1);   // the stray byte 0x80
    EXPECT_EQ(SjisLengthOf(0xF82F5), 2);   // a cell of two code points kept as itself
    EXPECT_EQ(SjisLengthOf(0x1F600), 1);   // no Shift_JIS form: becomes "?"
}

// A very long line is shown as several rows: a continuing row adds no break, and
// line questions see the line while row questions see the rows.
TEST(SjisLineIndexTest, ContinuingRowsShareALine) {
    SjisLineIndex index;
    // "abc" / "defg" + "hi" / "" + "j"; a first row never continues.
    index.reset({{3, true}, 4, {2, true}, 0, {1, true}});
    EXPECT_EQ(index.rowCount(), 5);
    EXPECT_EQ(index.lineCount(), 3);
    EXPECT_FALSE(index.rowContinues(0));
    const int64_t rowStarts[] = {0, 5, 9, 13, 13};
    const int lineOfRow[] = {0, 1, 1, 2, 2};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(index.rowStart(row), rowStarts[row]);
        EXPECT_EQ(index.lineOfRow(row), lineOfRow[row]);
    }
    EXPECT_EQ(index.firstRowOfLine(1), 1);
    EXPECT_EQ(index.firstRowOfLine(2), 3);
    EXPECT_EQ(index.lineStart(2), 13);
    EXPECT_EQ(index.totalBytes(), 14);
    // The joint between two rows of a line belongs to the later row.
    EXPECT_EQ(index.rowOfOffset(9), 2);
    EXPECT_EQ(index.rowOfOffset(13), 4);
    EXPECT_EQ(index.lineOfOffset(11), 1);  // inside the break after "hi"
    EXPECT_EQ(index.lineOfOffset(12), 1);

    index.replaceRows(0, 2, {});  // the first row now would continue: it begins the line
    EXPECT_FALSE(index.rowContinues(0));
    EXPECT_EQ(index.lineCount(), 2);
    EXPECT_EQ(index.rowStart(1), 2 + 2);
}

// Rows that continue lines, spread over many runs (a run may hold no line start at
// all), must agree with a plain list through random edits.
TEST(SjisLineIndexTest, ContinuingRowsAcrossRunsAgreeWithAPlainList) {
    std::mt19937 random(11);
    const auto randomRows = [&](size_t count) {
        std::vector<SjisLineIndex::Row> rows(count);
        // Long stretches of continuing rows, as a line of megabytes gives.
        for (SjisLineIndex::Row& row : rows) row = {int(random() % 80), random() % 50 != 0};
        return rows;
    };
    std::vector<SjisLineIndex::Row> model = randomRows(4000);
    model[0].continues = false;
    SjisLineIndex index;
    index.reset(model);
    const auto check = [&](int step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(index.rowCount(), int(model.size()));
        int64_t start = 0;
        int line = -1;
        for (int row = 0; row < int(model.size()); ++row) {
            if (row > 0) start += model[row - 1].bytes + (model[row].continues ? 0 : 2);
            if (!model[row].continues) {
                ++line;
                ASSERT_EQ(index.firstRowOfLine(line), row);
                ASSERT_EQ(index.lineStart(line), start);
            }
            ASSERT_EQ(index.rowBytes(row), model[row].bytes) << "row " << row;
            ASSERT_EQ(index.rowStart(row), start) << "row " << row;
            ASSERT_EQ(index.lineOfRow(row), line) << "row " << row;
            if (model[row].bytes > 0) {
                ASSERT_EQ(index.rowOfOffset(start), row);
            }
        }
        ASSERT_EQ(index.lineCount(), line + 1);
        EXPECT_EQ(index.totalBytes(), start + model.back().bytes);
    };
    check(-1);
    for (int step = 0; step < 200; ++step) {
        const int first = int(random() % (model.size() + 1));
        const int oldCount = std::min(int(model.size()) - first, int(random() % (step % 20 == 0 ? 2000 : 4)));
        const std::vector<SjisLineIndex::Row> rows = randomRows(random() % (step % 30 == 0 ? 1500 : 3));
        model.erase(model.begin() + first, model.begin() + first + oldCount);
        model.insert(model.begin() + first, rows.begin(), rows.end());
        if (model.empty()) model.push_back(0);
        model[0].continues = false;
        index.replaceRows(first, oldCount, rows);
        if (step % 10 == 0) check(step);
    }
    check(-2);
}
