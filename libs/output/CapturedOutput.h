// What a window shows of one run of a program's output, taken in pieces as the pipes
// deliver it: the editor's console and the translators' message area.
//
// Bytes arrive in any cut; a window shows whole lines. LF, CR LF, CR CR LF (shown as a
// blank at the line's end, so no soft line break appears) and a lone CR each end a
// line; a CR at the end of what has come waits for the byte after it. The lines wait,
// as the tool wrote them, until the window takes them, a few thousand at a time; only
// then is each decoded on its own (DecodeOutputLine: UTF-8 or not, line by line) into
// the UTF-8 text the window shows, so lines let go before they are shown cost no
// decoding (a compiler printing 50 MB). Each batch is shown as new lines; together they
// give the same text as showing the whole output at once: its last line break opens
// no empty line, and a run without output shows one empty line.
//
// A run keeps its start and its end, whatever the tool prints: a tool's last lines
// are where its final error stands, and a script printing in an endless loop (an easy
// slip in the Perl window) must not fill the memory. Up to `part` of the first lines
// are the head (bytes as the tool wrote them with two for each break, never less than
// the Shift_JIS the console's control holds for them, and lines); as much of the
// latest lines is the tail. When the tail grows beyond that, its oldest lines are let go:
// unshown when they still wait, else taken out of the window. One note line between
// head and tail then says how much was left out (lines, and the bytes the tool wrote);
// it stands where the first tail line stood and is rewritten as the count grows. The
// last line is always kept: a line longer than the tail loses its start instead, cut
// where no character is split (CutLine), so the end of a tool's last line shows
// however long it is. Everything is still read, so the tool is never held up.
//
//   CapturedOutput capture({"SJIS", false});
//   capture.add(bytes);                                 // as they come
//   while (auto step = capture.take(5000)) apply(*step);
//   capture.finish();                                   // when the tool has ended
//   while (auto step = capture.take(5000)) apply(*step);
#pragma once

#include "OutputReading.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace output {

class CapturedOutput {
public:
    struct Bounds {
        size_t bytes;
        size_t lines;
    };

    // What the window does next: rewrites the note line, which stands noteFromEnd
    // lines above the end (the last line is 1); takes out the letGo lines that follow
    // it; adds lines (UTF-8, separated by LF, without a last one) after the last one.
    // The lines let go may reach the window's last line, so a control that always
    // keeps its last line adds before it takes out.
    struct Step {
        size_t noteFromEnd = 0;
        std::optional<std::string> note;
        size_t letGo = 0;
        std::optional<std::string> lines;
    };

    CapturedOutput(OutputReading reading, Bounds part);

    // Each stream's lines are whole in itself: a line of one never joins the unended
    // line of the other.
    enum class Stream { Output, Errors };
    void add(std::string_view bytes, Stream stream = Stream::Output);
    // A line of the window's own (ASCII) after what the tool printed so far; lines
    // the tool left open end before it.
    void addLine(std::string_view text);
    // The tool has ended: its last lines wait too.
    void finish();
    // The next step for the window, adding at most count lines; none when nothing waits.
    std::optional<Step> take(size_t count);
    // The window's lines were changed by someone else (Clear, typing): what was shown
    // is left as it is, and the run goes on below it as if it had just begun its tail.
    void shownChanged();
    // The start of the output as decoded (at least its first three lines when there
    // are that many), whatever was let go: the SQL script's header is read from it.
    const std::string& head() const { return m_head; }
    // Whether the tool wrote any byte.
    bool anyOutput() const { return m_anyOutput; }

private:
    // A tail line: what the tool wrote of it, without its break (it bounds with a
    // break of two, and waits with an LF).
    struct TailLine {
        size_t raw;
    };
    void queue(std::string_view bytes);
    void queueLine(std::string_view raw, bool blankAtEnd);
    void endOpenLines();
    void bound();
    // Lets go of the oldest tail lines.
    void letGo(size_t count);
    std::string noteText() const;

    OutputReading m_reading;
    Bounds m_part;
    std::string m_pending[2];  // each stream's bytes after its last line end
    std::string m_head;
    size_t m_headLines = 0;  // in m_head

    Bounds m_headUsed{0, 0};
    bool m_tailBegun = false;
    std::string m_waitingHead;   // head lines not yet shown, as written, each ended by LF
    std::string m_waitingTail;   // the same for the tail
    std::deque<TailLine> m_tail;  // the tail: its shown lines first, then those that wait
    size_t m_tailBytes = 0;
    size_t m_tailShown = 0;

    size_t m_inWindow = 0;  // lines in the window after the head: the note and the shown tail
    bool m_noteShown = false;
    bool m_noteChanged = false;
    size_t m_letGo = 0;  // shown tail lines to take out at the next step
    size_t m_leftLines = 0;
    size_t m_leftBytes = 0;

    bool m_finished = false;
    bool m_anyShown = false;
    bool m_anyOutput = false;
};

// A window's lines as far as a run's steps go: for a window that shows a run only
// when it has ended (the translators' message area), and for tests.
struct ShownLines {
    std::vector<std::string> lines;
    void apply(const CapturedOutput::Step& step);
    // Every step that waits.
    void takeAll(CapturedOutput& capture);
};

}  // namespace output
