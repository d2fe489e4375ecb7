// What the console shows of one run's output, taken in pieces as the pipes deliver it.
//
// Bytes arrive in any cut; the console shows whole lines, so output is decoded only
// up to its last LF (a CR LF or CR CR LF is then never split, nor a double-byte
// character), each such piece on its own (DecodeConsoleOutput): a tool that mixes
// UTF-8 and Shift_JIS lines is read piece by piece. The lines wait in a queue until
// the window takes them, a few thousand at a time, each batch shown as new lines;
// together they give the same text as showing the whole output at once: its last line
// break opens no empty line, and a run without output shows one empty line.
//
// Two bounds keep the memory small, whatever the tool prints:
//   - at most `keep` bytes of a run are kept: a script printing in an endless loop (an
//     easy slip in the Perl window) would otherwise fill the memory. What lies beyond
//     is still read, so the tool is never held up, and counted; the kept text then
//     ends at a line end and a note says how many bytes were not kept;
//   - at most `lines` lines wait: the window keeps no more than that many lines (each
//     costs the text control some hundred bytes), so older waiting lines would leave
//     it as soon as they came, and are let go before they are shown.
//
//   ConsoleCapture capture("SJIS", false);
//   capture.add(bytes);                                 // as they come
//   while (auto lines = capture.take(5000)) show(*lines);
//   capture.finish();                                   // when the tool has ended
//   while (auto lines = capture.take(5000)) show(*lines);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qelmora {

class ConsoleCapture {
public:
    static constexpr size_t kKeptOutput = size_t(8) << 20;
    static constexpr size_t kShownLines = 100000;

    ConsoleCapture(std::string encodingName, bool useKanji, size_t keep = kKeptOutput,
                   size_t lines = kShownLines);

    void add(std::string_view bytes);
    // The tool has ended: the last line, and the note on what was not kept, wait too.
    void finish();
    // The next lines to show, at most count of them, without their last line break;
    // none when none wait.
    std::optional<std::string> take(size_t count);
    // The start of the output as decoded (at least its first three lines when there
    // are that many), whatever was let go: the SQL script's header is read from it.
    const std::string& head() const { return m_head; }

private:
    void queue(std::string_view bytes);
    std::string m_encodingName;
    bool m_useKanji;
    size_t m_keep;
    size_t m_lines;
    size_t m_kept = 0;
    size_t m_dropped = 0;
    std::string m_pending;  // bytes after the last LF
    std::string m_waiting;  // decoded lines, each ended by its break
    bool m_finished = false;
    bool m_anyShown = false;
    std::string m_head;
};

}  // namespace qelmora
