#include "ConsoleCapture.h"

#include "ConsoleText.h"

#include <algorithm>

namespace qelmora {

namespace {

constexpr size_t kHeadLines = 3;
constexpr size_t kBreakBytes = 2;  // the window's CR LF

bool IsBreakAt(std::string_view t, size_t i) {
    return t[i] == '\n' || (t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n'));
}

// Where the text after the first `count` line breaks begins; npos when it has fewer.
size_t AfterLines(std::string_view t, size_t count) {
    for (size_t i = 0; i < t.size(); ++i)
        if (IsBreakAt(t, i) && --count == 0) return i + 1;
    return std::string_view::npos;
}

// A batch as new lines: without its last line break.
std::string WithoutLastBreak(std::string_view t) {
    if (t.ends_with("\r\n"))
        t.remove_suffix(2);
    else if (t.ends_with("\n") || t.ends_with("\r"))
        t.remove_suffix(1);
    return std::string(t);
}

// Where a cut into undecoded output leaves no character split: before a byte below
// 0x40, which is a character of its own in Shift_JIS, EUC-JP and UTF-8 alike.
size_t SafeCut(std::string_view bytes, size_t from) {
    while (from < bytes.size() && static_cast<unsigned char>(bytes[from]) >= 0x40) ++from;
    return from;
}

}  // namespace

ConsoleCapture::ConsoleCapture(std::string encodingName, bool useKanji, Bounds part)
    : m_encodingName(std::move(encodingName)), m_useKanji(useKanji), m_part(part) {}

void ConsoleCapture::add(std::string_view bytes, Stream stream) {
    std::string& pending = m_pending[int(stream)];
    const size_t before = pending.size();
    pending.append(bytes);
    const size_t lineEnd = bytes.rfind('\n');
    if (lineEnd != std::string_view::npos) {
        queue(std::string_view(pending).substr(0, before + lineEnd + 1));
        pending.erase(0, before + lineEnd + 1);
    }
    if (pending.size() <= m_part.bytes) return;
    // A line longer than the tail: its end is kept, and it is all the tail holds.
    const size_t cut = SafeCut(pending, pending.size() - m_part.bytes / 2);
    pending.erase(0, cut);
    m_leftBytes += cut;
    m_noteChanged = true;
    m_tailBegun = true;
    letGo(m_tail.size());
}

void ConsoleCapture::endOpenLines() {
    for (std::string& pending : m_pending) {
        if (!pending.empty()) queue(pending + "\n");
        pending.clear();
    }
}

void ConsoleCapture::addLine(std::string_view text) {
    endOpenLines();
    queue(std::string(text) + "\n");
}

void ConsoleCapture::queue(std::string_view bytes) {
    const std::string decoded = DecodeConsoleOutput(bytes, m_encodingName, m_useKanji);
    if (std::count(m_head.begin(), m_head.end(), '\n') < std::ptrdiff_t(kHeadLines))
        m_head += decoded.substr(0, 1 << 16);
    size_t tailFrom = m_tailBegun ? 0 : decoded.size();
    size_t start = 0;
    for (size_t i = 0; i < decoded.size(); ++i) {
        if (decoded[i] != '\n' && decoded[i] != '\r') continue;
        const size_t text = i - start;
        if (!IsBreakAt(decoded, i)) ++i;  // CR LF
        const size_t bytes = text + kBreakBytes;
        if (!m_tailBegun && m_headUsed.bytes + bytes <= m_part.bytes && m_headUsed.lines < m_part.lines) {
            m_headUsed.bytes += bytes;
            ++m_headUsed.lines;
        } else {
            if (!m_tailBegun) tailFrom = start;
            m_tailBegun = true;
            m_tail.push_back({bytes, i + 1 - start});
            m_tailBytes += bytes;
        }
        start = i + 1;
    }
    m_waitingHead.append(decoded, 0, tailFrom);
    m_waitingTail.append(decoded, tailFrom);
}

void ConsoleCapture::bound() {
    size_t n = 0;
    size_t bytes = m_tailBytes;
    while (m_tail.size() - n > 1 && (m_tail.size() - n > m_part.lines || bytes > m_part.bytes)) bytes -= m_tail[n++].bytes;
    letGo(n);
}

void ConsoleCapture::letGo(size_t count) {
    size_t waiting = 0;
    for (size_t i = 0; i < count; ++i) {
        const TailLine line = m_tail.front();
        m_tail.pop_front();
        m_tailBytes -= line.bytes;
        ++m_leftLines;
        m_leftBytes += line.bytes - kBreakBytes;
        if (m_tailShown == 0) {
            waiting += line.length;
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

std::string ConsoleCapture::noteText() const {
    const auto count = [](size_t n, const std::string& what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    // Lines count only when whole: a line longer than the tail loses bytes alone.
    return "(" + (m_leftLines > 0 ? count(m_leftLines, "line") + ", " : "") + count(m_leftBytes, "byte") +
           " of output left out)";
}

void ConsoleCapture::finish() {
    if (m_finished) return;
    m_finished = true;
    // The last line, ended here so that every waiting line is alike; an output that
    // ended with a break has none, unless nothing was shown (one empty line then).
    const bool nothing = !m_anyShown && m_waitingHead.empty() && m_waitingTail.empty() &&
                         m_pending[0].empty() && m_pending[1].empty();
    endOpenLines();
    if (nothing) queue("\n");
}

std::optional<ConsoleCapture::Step> ConsoleCapture::take(size_t count) {
    // Let go here rather than as bytes come: one pass over the waiting lines per batch.
    bound();
    count = std::max<size_t>(count, 1);
    if (!m_waitingHead.empty()) {
        // No tail line is shown before the head is.
        const size_t end = std::min(AfterLines(m_waitingHead, count), m_waitingHead.size());
        Step step;
        step.lines = WithoutLastBreak(std::string_view(m_waitingHead).substr(0, end));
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
    for (size_t i = 0; i < shown; ++i) length += m_tail[m_tailShown + i].length;
    lines.append(m_waitingTail, 0, length);
    m_waitingTail.erase(0, length);
    m_tailShown += shown;
    added += shown;
    if (added > 0) {
        step.lines = WithoutLastBreak(lines);
        m_inWindow += added;
        m_anyShown = true;
        any = true;
    }
    if (!any) return std::nullopt;
    return step;
}

void ConsoleCapture::shownChanged() {
    for (; m_tailShown > 0; --m_tailShown) {
        m_tailBytes -= m_tail.front().bytes;
        m_tail.pop_front();
    }
    m_inWindow = 0;
    m_letGo = 0;
    m_noteShown = false;
    m_noteChanged = false;
    m_leftLines = 0;
    m_leftBytes = 0;
}

}  // namespace qelmora
