#include "ConsoleCapture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qelmora;

namespace {

// The console's text after a run: each piece shown as new lines (an empty control
// takes the first piece as it is), every line break read back as CR LF.
std::string Shown(std::vector<std::string> pieces) {
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? "\n" : "") + pieces[i];
    std::string out;
    for (size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] != '\r' && joined[i] != '\n') {
            out += joined[i];
            continue;
        }
        if (joined.compare(i, 2, "\r\n") == 0) ++i;
        out += "\r\n";
    }
    return out;
}

std::string ShownAfter(ConsoleCapture& capture, const std::vector<std::string>& cuts, size_t batch = 2) {
    std::vector<std::string> pieces;
    for (const std::string& bytes : cuts) {
        capture.add(bytes);
        while (auto lines = capture.take(batch)) pieces.push_back(*lines);
    }
    capture.finish();
    while (auto lines = capture.take(batch)) pieces.push_back(*lines);
    return Shown(pieces);
}

}  // namespace

TEST(ConsoleCapture, ShowsTheWholeOutputAsLines) {
    struct Row {
        const char* name;
        std::string output;
        std::string shown;
    } rows[] = {
        {"the last break opens no empty line", "a\r\nb\r\n", "a\r\nb"},
        {"LF only", "a\nb", "a\r\nb"},
        {"no output: one empty line", "", ""},
        {"an empty last line is kept", "x\n\n", "x\r\n"},
        {"CR CR LF", "a\r\r\nb\r\r\n", "a \r\nb "},
        {"UTF-8 and a NUL", std::string("\xe3\x81\x82\0b\n", 6), "\x82\xa0 b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Cut in two at every place: the pieces make the same text.
        for (size_t cut = 0; cut <= row.output.size(); ++cut) {
            SCOPED_TRACE(cut);
            ConsoleCapture capture("SJIS", false);
            EXPECT_EQ(ShownAfter(capture, {row.output.substr(0, cut), row.output.substr(cut)}), row.shown);
        }
    }
}

TEST(ConsoleCapture, KeepsWholeLinesUpToTheBoundAndCountsTheRest) {
    struct Row {
        const char* name;
        size_t keep;
        std::string shown;
    } rows[] = {
        {"the bound at a line end", 10, "12345\r\n789\r\n(7 more bytes of output not kept)"},
        {"the bound inside a line", 8, "12345\r\n(11 more bytes of output not kept)"},
        {"the bound inside the first line", 3, "(17 more bytes of output not kept)"},
        {"everything fits", 100, "12345\r\n789\r\nabcdef"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ConsoleCapture capture("SJIS", false, row.keep);
        EXPECT_EQ(ShownAfter(capture, {"12345\n7", "89\nabc", "def\n"}), row.shown);
    }
}

TEST(ConsoleCapture, LinesBeyondTheWindowsBoundAreLetGoUnshown) {
    ConsoleCapture capture("SJIS", false, ConsoleCapture::kKeptOutput, 2);
    capture.add("1\n2\n3\n4\n5");
    capture.finish();
    EXPECT_EQ(Shown({*capture.take(10)}), "4\r\n5");
    EXPECT_FALSE(capture.take(10));
    EXPECT_TRUE(capture.head().starts_with("1\n2\n3\n"));
}

TEST(ConsoleCapture, EucIsDecodedPieceByPiece) {
    ConsoleCapture capture("EUC", true);
    // Cut inside a character: it waits for its line.
    EXPECT_EQ(ShownAfter(capture, {"\xa4\xa2\n\xa4", "\xa4\n"}), "\x82\xa0\r\n\x82\xa2");
}

TEST(ConsoleCapture, TheHeadHoldsTheFirstLinesShown) {
    ConsoleCapture capture("SJIS", false);
    ShownAfter(capture, {"id name\n", "2\n", "-- --\n1 a\n", "2 b\n"});
    EXPECT_TRUE(capture.head().starts_with("id name\n2\n-- --")) << capture.head();
}
