#include "ConsoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace qelmora;

namespace {

// The console's window as far as a run's steps go: lines, each piece of new lines
// split at every line break (an empty window takes the first piece as it is).
struct Window {
    std::vector<std::string> lines;

    void apply(const ConsoleCapture::Step& step) {
        const size_t note = lines.size() - step.noteFromEnd;
        if (step.note) lines.at(note) = *step.note;
        if (step.letGo > 0) lines.erase(lines.begin() + long(note) + 1, lines.begin() + long(note + 1 + step.letGo));
        if (!step.lines) return;
        std::vector<std::string> added(1);
        const std::string& t = *step.lines;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] != '\r' && t[i] != '\n') {
                added.back() += t[i];
                continue;
            }
            if (t.compare(i, 2, "\r\n") == 0) ++i;
            added.emplace_back();
        }
        lines.insert(lines.end(), added.begin(), added.end());
    }
    std::string text() const {
        std::string out;
        for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
        return out;
    }
};

// Every piece added, the window taking what waits after each (batch lines a step).
std::string ShownAfter(ConsoleCapture& capture, const std::vector<std::string>& cuts, size_t batch = 2) {
    Window window;
    for (const std::string& bytes : cuts) {
        capture.add(bytes);
        while (auto step = capture.take(batch)) window.apply(*step);
    }
    capture.finish();
    while (auto step = capture.take(batch)) window.apply(*step);
    return window.text();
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

// The head and the tail stay, one note between them counts what was left out; the
// same text whether the left-out lines were shown before they went or never shown.
TEST(ConsoleCapture, KeepsTheHeadAndTheTailWithANoteBetween) {
    struct Row {
        const char* name;
        ConsoleCapture::Bounds part;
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
                ConsoleCapture capture("SJIS", false, row.part);
                EXPECT_EQ(ShownAfter(capture, cuts, batch), row.shown) << "batch " << batch;
            }
        }
    }
}

// A line longer than the tail, still unended, keeps its end from a byte that no
// character continues, and it is all the tail holds.
TEST(ConsoleCapture, ALineLongerThanTheTailKeepsItsEnd) {
    ConsoleCapture capture("SJIS", false, {8, 100});
    EXPECT_EQ(ShownAfter(capture, {"ab\nc\n", "d\nabcdefg\x82\xa0 1", "23\n"}),
              "ab\r\nc\r\n(1 line, 10 bytes of output left out)\r\n 123");
}

// A line of standard error that comes while standard output has an unended line
// stays a line of its own; the unended one goes on with what follows on its stream.
TEST(ConsoleCapture, TheStreamsLinesStayApart) {
    ConsoleCapture capture("SJIS", false);
    capture.add("a\n12");
    capture.add("error: x\n", ConsoleCapture::Stream::Errors);
    capture.add("3\nb");
    capture.add("last", ConsoleCapture::Stream::Errors);
    capture.finish();
    Window window;
    while (auto step = capture.take(10)) window.apply(*step);
    EXPECT_EQ(window.text(), "a\r\nerror: x\r\n123\r\nb\r\nlast");
}

// The console's own lines end a line the tool left open and follow the output.
TEST(ConsoleCapture, OwnLinesFollowTheOutput) {
    ConsoleCapture capture("SJIS", false, {100, 2});
    capture.add("a\nb");
    capture.addLine("(ended)");
    capture.add("c\n");
    capture.finish();
    Window window;
    while (auto step = capture.take(10)) window.apply(*step);
    EXPECT_EQ(window.text(), "a\r\nb\r\n(ended)\r\nc");
}

// Clear or typing while a run goes on: what is shown is the user's, the run goes on
// below it and a later note counts only what was left out after the change.
TEST(ConsoleCapture, AChangedWindowIsLeftAsItIs) {
    ConsoleCapture capture("SJIS", false, {100, 1});
    Window window;
    auto show = [&](std::string_view bytes) {
        capture.add(bytes);
        while (auto step = capture.take(10)) window.apply(*step);
    };
    show("h\n1\n2\n");
    EXPECT_EQ(window.text(), "h\r\n(1 line, 1 byte of output left out)\r\n2");
    window.lines = {""};
    capture.shownChanged();
    show("3\n4\n5\n");
    EXPECT_EQ(window.text(), "\r\n(2 lines, 2 bytes of output left out)\r\n5");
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
