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
    index.replaceLines(1, 2, {10});  // two lines joined into one
    EXPECT_EQ(index.lineCount(), 3);
    EXPECT_EQ(index.lineStart(2), 1 + 10 + 4);
    EXPECT_EQ(index.lineOfOffset(14), 1);
    EXPECT_EQ(index.lineOfOffset(15), 2);
    index.replaceLines(0, 1, {0, 0, 0});  // a line split into three
    EXPECT_EQ(index.lineCount(), 5);
    EXPECT_EQ(index.lineStart(4), 2 + 2 + 2 + 12);
    index.replaceLines(0, 5, {});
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
    index.reset(model);
    const auto check = [&](int step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(index.lineCount(), int(model.size()));
        int64_t start = 0;
        for (int line = 0; line < int(model.size()); ++line) {
            ASSERT_EQ(index.lineBytes(line), model[line]) << "line " << line;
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
        index.replaceLines(first, oldCount, lines);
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
