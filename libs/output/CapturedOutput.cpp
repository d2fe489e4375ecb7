#include "CapturedOutput.h"

#include <algorithm>

namespace output {

namespace {

constexpr size_t kHeadLines = 3;
constexpr size_t kBreakBytes = 2;  // a line break as the console's control counts it

// Where the text after its first `count` lines begins (each ended by LF); npos when
// it has fewer.
size_t AfterLines(std::string_view t, size_t count) {
    for (size_t at = t.find('\n'); at != std::string_view::npos; at = t.find('\n', at + 1))
        if (--count == 0) return at + 1;
    return std::string_view::npos;
}

// A batch of waiting lines, each ended by LF, as the window shows them: each decoded on
// its own, without the last LF.
std::string Decoded(std::string_view lines, const OutputReading& reading) {
    if (lines.ends_with('\n')) lines.remove_suffix(1);
    // Plain ASCII reads the same in every reading (an escape aside).
    if (std::none_of(lines.begin(), lines.end(), [](char c) { return c == 0 || c == 0x1b || c & 0x80; }))
        return std::string(lines);
    std::string out;
    out.reserve(lines.size() + lines.size() / 2);
    for (size_t from = 0;;) {
        const size_t end = std::min(lines.find('\n', from), lines.size());
        out += DecodeOutputLine(lines.substr(from, end - from), reading);
        if (end == lines.size()) break;
        out += '\n';
        from = end + 1;
    }
    return out;
}

// The end of the last whole line in t, 0 when none; only t[from..] is new, and the CRs
// that may stand at its end wait for what follows them (CR LF, CR CR LF).
size_t EndOfLines(std::string_view t, size_t from) {
    size_t end = t.size();
    while (end > from && t[end - 1] == '\r') --end;
    for (size_t i = end; i > from; --i)
        if (t[i - 1] == '\n' || t[i - 1] == '\r') return i;
    return 0;
}

}  // namespace

CapturedOutput::CapturedOutput(OutputReading reading, Bounds part) : m_reading(std::move(reading)), m_part(part) {}

void CapturedOutput::add(std::string_view bytes, Stream stream) {
    if (bytes.empty()) return;
    m_anyOutput = true;
    std::string& pending = m_pending[int(stream)];
    // What waits holds no line end but the CRs at its end.
    size_t from = pending.size();
    while (from > 0 && pending[from - 1] == '\r') --from;
    pending.append(bytes);
    if (const size_t end = EndOfLines(pending, from); end > 0) {
        queue(std::string_view(pending).substr(0, end));
        pending.erase(0, end);
    }
    if (pending.size() > m_part.bytes) {
        // A line longer than the tail: its end is kept, and it is all the tail holds.
        const LineCut cut = CutLine(pending, pending.size() - m_part.bytes / 2, m_reading);
        m_leftBytes += cut.at;
        pending = cut.prefix + pending.substr(cut.at);
        m_noteChanged = true;
        m_tailBegun = true;
        letGo(m_tail.size());
    }
    // Lines are let go mostly as the window takes them (one pass per batch); a window
    // that takes them only at the end still holds no more than twice the tail.
    if (m_tailBytes > 2 * m_part.bytes || m_tail.size() > 2 * m_part.lines) bound();
}

void CapturedOutput::endOpenLines() {
    for (std::string& pending : m_pending) {
        if (!pending.empty()) queue(pending + "\n");
        pending.clear();
    }
}

void CapturedOutput::addLine(std::string_view text) {
    endOpenLines();
    queueLine(text, false);
}

void CapturedOutput::queue(std::string_view bytes) {
    // Two searches for one byte each (memchr) rather than one for either.
    size_t cr = bytes.find('\r');
    size_t lf = bytes.find('\n');
    for (size_t start = 0;;) {
        size_t i = std::min(cr, lf);
        if (i == std::string_view::npos) break;
        // CR CR LF shows as a blank and one break, so that no soft line break appears.
        const bool crCrLf = bytes.compare(i, 3, "\r\r\n") == 0;
        queueLine(bytes.substr(start, i - start), crCrLf);
        if (crCrLf)
            i += 2;
        else if (bytes.compare(i, 2, "\r\n") == 0)
            ++i;
        start = i + 1;
        if (cr < start) cr = bytes.find('\r', start);
        if (lf < start) lf = bytes.find('\n', start);
    }
}

void CapturedOutput::queueLine(std::string_view raw, bool blankAtEnd) {
    if (m_headLines < kHeadLines) {
        m_head += DecodeOutputLine(raw.substr(0, 1 << 16), m_reading) + (blankAtEnd ? " \n" : "\n");
        ++m_headLines;
    }
    const size_t length = raw.size() + (blankAtEnd ? 1 : 0);
    const size_t bytes = length + kBreakBytes;
    std::string& waiting =
        !m_tailBegun && m_headUsed.bytes + bytes <= m_part.bytes && m_headUsed.lines < m_part.lines ? m_waitingHead
                                                                                                     : m_waitingTail;
    waiting += raw;
    if (blankAtEnd) waiting += ' ';
    waiting += '\n';
    if (&waiting == &m_waitingHead) {
        m_headUsed.bytes += bytes;
        ++m_headUsed.lines;
        return;
    }
    m_tailBegun = true;
    m_tail.push_back({length});
    m_tailBytes += bytes;
}

void CapturedOutput::bound() {
    size_t n = 0;
    size_t bytes = m_tailBytes;
    while (m_tail.size() - n > 1 && (m_tail.size() - n > m_part.lines || bytes > m_part.bytes))
        bytes -= m_tail[n++].raw + kBreakBytes;
    letGo(n);
}

void CapturedOutput::letGo(size_t count) {
    size_t waiting = 0;
    for (size_t i = 0; i < count; ++i) {
        const TailLine line = m_tail.front();
        m_tail.pop_front();
        m_tailBytes -= line.raw + kBreakBytes;
        ++m_leftLines;
        m_leftBytes += line.raw;
        if (m_tailShown == 0) {
            waiting += line.raw + 1;
            continue;
        }
        --m_tailShown;
        // The first shown tail line to go becomes the note; later ones leave the window.
        if (m_noteShown)
            ++m_letGo;
        else
            m_noteShown = true;
    }
    m_waitingTail.erase(0, waiting);
    if (count > 0) m_noteChanged = true;
}

std::string CapturedOutput::noteText() const {
    const auto count = [](size_t n, const std::string& what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    // Lines count only when whole: a line longer than the tail loses bytes alone.
    return "(" + (m_leftLines > 0 ? count(m_leftLines, "line") + ", " : "") + count(m_leftBytes, "byte") +
           " of output left out)";
}

void CapturedOutput::finish() {
    if (m_finished) return;
    m_finished = true;
    // The last line, ended here so that every waiting line is alike; an output that
    // ended with a break has none, unless nothing was shown (one empty line then).
    const bool nothing = !m_anyShown && m_waitingHead.empty() && m_waitingTail.empty() &&
                         m_pending[0].empty() && m_pending[1].empty();
    endOpenLines();
    if (nothing) queueLine("", false);
}

std::optional<CapturedOutput::Step> CapturedOutput::take(size_t count) {
    // Let go here rather than as bytes come: one pass over the waiting lines per batch.
    bound();
    count = std::max<size_t>(count, 1);
    if (!m_waitingHead.empty()) {
        // No tail line is shown before the head is.
        const size_t end = std::min(AfterLines(m_waitingHead, count), m_waitingHead.size());
        Step step;
        step.lines = Decoded(std::string_view(m_waitingHead).substr(0, end), m_reading);
        m_waitingHead.erase(0, end);
        m_anyShown = true;
        return step;
    }
    Step step;
    step.noteFromEnd = m_inWindow;
    bool any = false;
    if (m_noteShown && m_noteChanged) {
        step.note = noteText();
        m_noteChanged = false;
        any = true;
    }
    step.letGo = m_letGo;
    m_inWindow -= m_letGo;
    any = any || m_letGo > 0;
    m_letGo = 0;
    std::string lines;
    size_t added = 0;
    if (!m_noteShown && (m_leftLines > 0 || m_leftBytes > 0)) {
        lines = noteText() + "\n";
        m_noteShown = true;
        m_noteChanged = false;
        ++added;
    }
    size_t length = 0;
    const size_t shown = std::min(count, m_tail.size() - m_tailShown);
    for (size_t i = 0; i < shown; ++i) length += m_tail[m_tailShown + i].raw + 1;
    lines += Decoded(std::string_view(m_waitingTail).substr(0, length), m_reading);
    m_waitingTail.erase(0, length);
    m_tailShown += shown;
    added += shown;
    if (added > 0) {
        if (lines.ends_with('\n')) lines.pop_back();  // the note alone
        step.lines = std::move(lines);
        m_inWindow += added;
        m_anyShown = true;
        any = true;
    }
    if (!any) return std::nullopt;
    return step;
}

void CapturedOutput::shownChanged() {
    for (; m_tailShown > 0; --m_tailShown) {
        m_tailBytes -= m_tail.front().raw + kBreakBytes;
        m_tail.pop_front();
    }
    m_inWindow = 0;
    m_letGo = 0;
    m_noteShown = false;
    m_noteChanged = false;
    m_leftLines = 0;
    m_leftBytes = 0;
}

void ShownLines::apply(const CapturedOutput::Step& step) {
    const size_t note = lines.size() - step.noteFromEnd;
    if (step.note) lines.at(note) = *step.note;
    if (step.letGo > 0) lines.erase(lines.begin() + long(note) + 1, lines.begin() + long(note + 1 + step.letGo));
    if (!step.lines) return;
    const std::string& t = *step.lines;
    for (size_t from = 0;;) {
        const size_t end = std::min(t.find('\n', from), t.size());
        lines.push_back(t.substr(from, end - from));
        if (end == t.size()) break;
        from = end + 1;
    }
}

void ShownLines::takeAll(CapturedOutput& capture) {
    while (auto step = capture.take(size_t(-1))) apply(*step);
}

}  // namespace output
