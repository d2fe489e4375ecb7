#include "CapturedOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace output;

namespace {

// The window's text: its lines joined as the console's control joins them.
std::string Joined(const ShownLines& window) {
    std::string out;
    for (size_t i = 0; i < window.lines.size(); ++i) out += (i ? "\r\n" : "") + window.lines[i];
    return out;
}

constexpr CapturedOutput::Bounds kWide = {size_t(1) << 20, 1000};

// Every piece added, the window taking what waits after each (batch lines a step).
std::string ShownAfter(CapturedOutput& capture, const std::vector<std::string>& cuts, size_t batch = 2) {
    ShownLines window;
    for (const std::string& bytes : cuts) {
        capture.add(bytes);
        while (auto step = capture.take(batch)) window.apply(*step);
    }
    capture.finish();
    while (auto step = capture.take(batch)) window.apply(*step);
    return Joined(window);
}

}  // namespace

TEST(CapturedOutput, ShowsTheWholeOutputAsLines) {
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
        {"UTF-8 and a NUL", std::string("\xe3\x81\x82\0b\n", 6), "あ b"},
        {"a lone CR ends a line", "a\rb\r\r\nc\r", "a\r\nb \r\nc"},
        {"two lone CRs", "a\r\rb", "a\r\n\r\nb"},
        // Read as one piece, the two lines are no UTF-8 together.
        {"each line is UTF-8 or Shift_JIS on its own", "髙橋\n\x83\x47\x83\x89\x81\x5b\nあ\n", "髙橋\r\nエラー\r\nあ"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Cut in two at every place: the pieces make the same text.
        for (size_t cut = 0; cut <= row.output.size(); ++cut) {
            SCOPED_TRACE(cut);
            CapturedOutput capture({"SJIS", false}, kWide);
            EXPECT_EQ(ShownAfter(capture, {row.output.substr(0, cut), row.output.substr(cut)}), row.shown);
        }
    }
}

// The head and the tail stay, one note between them counts what was left out; the
// same text whether the left-out lines were shown before they went or never shown.
TEST(CapturedOutput, KeepsTheHeadAndTheTailWithANoteBetween) {
    struct Row {
        const char* name;
        CapturedOutput::Bounds part;
        std::string output;
        std::string shown;
    } rows[] = {
        {"by lines", {100, 2}, "1\n2\n3\n4\n5\n6\n7", "1\r\n2\r\n(3 lines, 3 bytes of output left out)\r\n6\r\n7"},
        {"by bytes, a break counted two", {8, 100}, "12345\n789\nabcdef\nxy\n",
         "12345\r\n(2 lines, 9 bytes of output left out)\r\nxy"},
        {"one line left out", {100, 1}, "a\nb\nc\n", "a\r\n(1 line, 1 byte of output left out)\r\nc"},
        {"the last line is kept, however long", {8, 100}, "ab\n0123456789\n", "ab\r\n0123456789"},
        {"head and tail meet: no note", {100, 2}, "1\n2\n3\n4", "1\r\n2\r\n3\r\n4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool lineByLine : {false, true}) {
            SCOPED_TRACE(lineByLine ? "shown line by line" : "in one piece");
            std::vector<std::string> cuts = {row.output};
            if (lineByLine) {
                cuts.clear();
                for (size_t from = 0; from < row.output.size();) {
                    const size_t end = std::min(row.output.find('\n', from), row.output.size() - 1) + 1;
                    cuts.push_back(row.output.substr(from, end - from));
                    from = end;
                }
            }
            for (const size_t batch : {1, 2, 100}) {
                CapturedOutput capture({"SJIS", false}, row.part);
                EXPECT_EQ(ShownAfter(capture, cuts, batch), row.shown) << "batch " << batch;
            }
        }
    }
}

// A line longer than the tail, still unended, keeps its end, cut where no character is
// split; it is all the tail holds.
TEST(CapturedOutput, ALineLongerThanTheTailKeepsItsEnd) {
    CapturedOutput capture({"SJIS", false}, {8, 100});
    EXPECT_EQ(ShownAfter(capture, {"ab\nc\n", "d\nabcdefg\x82\xa0 1", "23\n"}),
              "ab\r\nc\r\n(1 line, 8 bytes of output left out)\r\nあ 123");
}

// One piece of megabytes of Japanese with no line end and no ASCII byte: the last
// line a tool prints always shows, in characters as printed.
TEST(CapturedOutput, ALongLineWithoutASCIIKeepsItsEnd) {
    struct Row {
        const char* name;
        std::string unit;
        OutputReading reading;
        std::string shown;  // the unit as shown
    } rows[] = {
        {"Shift_JIS, every byte a possible lead", "\x88\x9f", {"SJIS", false}, "亜"},
        {"UTF-8", "髙", {"SJIS", false}, "髙"},
        {"EUC-JP", "\xb0\xa1", {"EUC", true}, "亜"},
    };
    const CapturedOutput::Bounds part = {size_t(4) << 20, 50000};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string piece;
        while (piece.size() < (size_t(5) << 20)) piece += row.unit;
        piece += row.unit.substr(0, 1);  // a character cut by the read
        CapturedOutput capture(row.reading, part);
        capture.add(piece);
        capture.add(row.unit.substr(1) + "END");
        capture.finish();
        ShownLines window;
        window.takeAll(capture);
        ASSERT_EQ(window.lines.size(), 2u);
        const std::string& last = window.lines[1];
        ASSERT_TRUE(last.ends_with(row.shown + row.shown + "END"));
        // Whole characters only, about half the tail's bytes of them.
        const size_t kept = (last.size() - 3) / row.shown.size();
        EXPECT_EQ(last.substr(0, kept * row.shown.size()).find_first_not_of(row.shown), std::string::npos);
        EXPECT_NEAR(double(kept * row.unit.size()), double(part.bytes / 2), double(row.unit.size()));
        EXPECT_EQ(window.lines[0], "(" + std::to_string(piece.size() + row.unit.size() - 1 - kept * row.unit.size()) +
                                       " bytes of output left out)");
    }
}

// A progress counter rewritten with CR and never ended: its pieces are lines, let go
// as whole lines before any of them is cut.
TEST(CapturedOutput, ALoneCrEndsALineBeforeACut) {
    for (const bool byteByByte : {false, true}) {
        SCOPED_TRACE(byteByByte ? "byte by byte" : "in one piece");
        CapturedOutput capture({"SJIS", false}, {8, 100});
        const std::string output = "a\n1111\r2222\r3333\r4444";
        std::vector<std::string> cuts = {output};
        if (byteByByte) {
            cuts.clear();
            for (char c : output) cuts.emplace_back(1, c);
        }
        EXPECT_EQ(ShownAfter(capture, cuts), "a\r\n(3 lines, 12 bytes of output left out)\r\n4444");
    }
}

// A line of standard error that comes while standard output has an unended line
// stays a line of its own; the unended one goes on with what follows on its stream.
TEST(CapturedOutput, TheStreamsLinesStayApart) {
    CapturedOutput capture({"SJIS", false}, kWide);
    capture.add("a\n12");
    capture.add("error: x\n", CapturedOutput::Stream::Errors);
    capture.add("3\nb");
    capture.add("last", CapturedOutput::Stream::Errors);
    capture.finish();
    ShownLines window;
    window.takeAll(capture);
    EXPECT_EQ(Joined(window), "a\r\nerror: x\r\n123\r\nb\r\nlast");
}

// The console's own lines end a line the tool left open and follow the output.
TEST(CapturedOutput, OwnLinesFollowTheOutput) {
    CapturedOutput capture({"SJIS", false}, {100, 2});
    capture.add("a\nb");
    capture.addLine("(ended)");
    capture.add("c\n");
    capture.finish();
    ShownLines window;
    window.takeAll(capture);
    EXPECT_EQ(Joined(window), "a\r\nb\r\n(ended)\r\nc");
}

// Clear or typing while a run goes on: what is shown is the user's, the run goes on
// below it and a later note counts only what was left out after the change.
TEST(CapturedOutput, AChangedWindowIsLeftAsItIs) {
    CapturedOutput capture({"SJIS", false}, {100, 1});
    ShownLines window;
    auto show = [&](std::string_view bytes) {
        capture.add(bytes);
        while (auto step = capture.take(10)) window.apply(*step);
    };
    show("h\n1\n2\n");
    EXPECT_EQ(Joined(window), "h\r\n(1 line, 1 byte of output left out)\r\n2");
    window.lines = {""};
    capture.shownChanged();
    show("3\n4\n5\n");
    EXPECT_EQ(Joined(window), "\r\n(2 lines, 2 bytes of output left out)\r\n5");
}

TEST(CapturedOutput, EucIsDecodedPieceByPiece) {
    CapturedOutput capture({"EUC", true}, kWide);
    // Cut inside a character: it waits for its line.
    EXPECT_EQ(ShownAfter(capture, {"\xa4\xa2\n\xa4", "\xa4\n"}), "あ\r\nい");
}

TEST(CapturedOutput, TheHeadHoldsTheFirstLinesShown) {
    CapturedOutput capture({"UTF8", false}, kWide);
    ShownAfter(capture, {"id name\n", "2\n", "-- --\n1 a\n", "2 b\n"});
    EXPECT_TRUE(capture.head().starts_with("id name\n2\n-- --")) << capture.head();
}
