// What the console shows of one run's output, taken in pieces as the pipes deliver it.
//
// Bytes arrive in any cut; the console shows whole lines, so output is decoded only
// up to its last LF (a CR LF or CR CR LF is then never split, nor a double-byte
// character), each such piece on its own (DecodeConsoleOutput): a tool that mixes
// UTF-8 and Shift_JIS lines is read piece by piece. The lines wait until the window
// takes them, a few thousand at a time, each batch shown as new lines; together they
// give the same text as showing the whole output at once: its last line break opens
// no empty line, and a run without output shows one empty line.
//
// A run keeps its start and its end, whatever the tool prints: a tool's last lines
// are where its final error stands, and a script printing in an endless loop (an easy
// slip in the Perl window) must not fill the memory. Up to `part` (bytes and lines,
// counted as the window counts them, a line break two bytes) of the first lines are
// the head; as much of the latest lines is the tail. When the tail grows beyond that,
// its oldest lines are let go: unshown when they still wait, else taken out of the
// window. One note line between head and tail then says how much was left out; it
// stands where the first tail line stood and is rewritten as the count grows. The
// last line is always kept: a line longer than the tail loses its start instead.
// Everything is still read, so the tool is never held up. Together the head, the note
// and the tail fit the window's own bounds (kKeptOutput, kShownLines).
//
//   ConsoleCapture capture("SJIS", false);
//   capture.add(bytes);                                 // as they come
//   while (auto step = capture.take(5000)) apply(*step);
//   capture.finish();                                   // when the tool has ended
//   while (auto step = capture.take(5000)) apply(*step);
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace qelmora {

class ConsoleCapture {
public:
    // What the window keeps over all runs.
    static constexpr size_t kKeptOutput = size_t(8) << 20;
    static constexpr size_t kShownLines = 100000;

    struct Bounds {
        size_t bytes;
        size_t lines;
    };
    // Head and tail each: half of the window, room for the note left.
    static constexpr Bounds kPart = {kKeptOutput / 2 - 256, kShownLines / 2 - 1};

    // What the window does next: rewrites the note line, which stands noteFromEnd
    // lines above the end (the last line is 1); takes out the letGo lines that follow
    // it; adds lines (without their last line break) after the last one. The lines let
    // go may reach the window's last line, so a control that always keeps its last
    // line adds before it takes out.
    struct Step {
        size_t noteFromEnd = 0;
        std::optional<std::string> note;
        size_t letGo = 0;
        std::optional<std::string> lines;
    };

    ConsoleCapture(std::string encodingName, bool useKanji, Bounds part = kPart);

    // Each stream's lines are whole in itself: a line of one never joins the unended
    // line of the other.
    enum class Stream { Output, Errors };
    void add(std::string_view bytes, Stream stream = Stream::Output);
    // A line of the console's own (ASCII) after what the tool printed so far; lines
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

private:
    struct TailLine {
        size_t bytes;   // as the window counts it: its text and a break of two
        size_t length;  // in m_waitingTail: its text and its own break
    };
    void queue(std::string_view bytes);
    void endOpenLines();
    void bound();
    // Lets go of the oldest tail lines.
    void letGo(size_t count);
    std::string noteText() const;

    std::string m_encodingName;
    bool m_useKanji;
    Bounds m_part;
    std::string m_pending[2];  // each stream's bytes after its last LF
    std::string m_head;

    Bounds m_headUsed{0, 0};
    bool m_tailBegun = false;
    std::string m_waitingHead;   // decoded head lines not yet shown, each ended by its break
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
};

}  // namespace qelmora
