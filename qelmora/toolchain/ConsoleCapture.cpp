#include "ConsoleCapture.h"

#include "ConsoleText.h"

#include <algorithm>

namespace qelmora {

namespace {

constexpr size_t kHeadLines = 3;

bool IsBreakAt(std::string_view t, size_t i) {
    return t[i] == '\n' || (t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n'));
}

// Where the text after the first `count` line breaks begins; npos when it has fewer.
size_t AfterLines(std::string_view t, size_t count) {
    for (size_t i = 0; i < t.size(); ++i)
        if (IsBreakAt(t, i) && --count == 0) return i + 1;
    return std::string_view::npos;
}

// Where the last `count` lines of a text whose last line is ended begin.
size_t LastLinesStart(std::string_view t, size_t count) {
    for (size_t i = t.size() - 1; i-- > 0;)
        if (IsBreakAt(t, i) && --count == 0) return i + 1;
    return 0;
}

// A batch as new lines: without its last line break.
std::string_view WithoutLastBreak(std::string_view t) {
    if (t.ends_with("\r\n"))
        t.remove_suffix(2);
    else if (t.ends_with("\n") || t.ends_with("\r"))
        t.remove_suffix(1);
    return t;
}

}  // namespace

ConsoleCapture::ConsoleCapture(std::string encodingName, bool useKanji, size_t keep, size_t lines)
    : m_encodingName(std::move(encodingName)), m_useKanji(useKanji), m_keep(keep), m_lines(lines) {}

void ConsoleCapture::add(std::string_view bytes) {
    const size_t kept = std::min(bytes.size(), m_keep - m_kept);
    m_pending.append(bytes.substr(0, kept));
    m_kept += kept;
    m_dropped += bytes.size() - kept;
    const size_t lineEnd = m_pending.rfind('\n');
    if (lineEnd == std::string::npos) return;
    queue(std::string_view(m_pending).substr(0, lineEnd + 1));
    m_pending.erase(0, lineEnd + 1);
}

void ConsoleCapture::queue(std::string_view bytes) {
    const std::string decoded = DecodeConsoleOutput(bytes, m_encodingName, m_useKanji);
    if (std::count(m_head.begin(), m_head.end(), '\n') < std::ptrdiff_t(kHeadLines))
        m_head += decoded.substr(0, 1 << 16);
    m_waiting += decoded;
}

void ConsoleCapture::finish() {
    if (m_finished) return;
    m_finished = true;
    if (m_dropped > 0) {
        // The kept text ends at a line end, so that no double-byte character is split.
        m_dropped += m_pending.size();
        m_pending = "(" + std::to_string(m_dropped) + " more bytes of output not kept)";
    }
    // The last line, ended here so that every waiting line is alike; an output that
    // ended with a break has none, unless nothing was shown (one empty line then).
    if (!m_pending.empty() || (m_waiting.empty() && !m_anyShown)) queue(m_pending + "\n");
    m_pending.clear();
}

std::optional<std::string> ConsoleCapture::take(size_t count) {
    if (m_waiting.empty()) return std::nullopt;
    // Let go here rather than as bytes come: one pass over the waiting lines per batch.
    m_waiting.erase(0, LastLinesStart(m_waiting, m_lines));
    const size_t end = std::min(AfterLines(m_waiting, std::max<size_t>(count, 1)), m_waiting.size());
    std::string lines(WithoutLastBreak(std::string_view(m_waiting).substr(0, end)));
    m_waiting.erase(0, end);
    m_anyShown = true;
    return lines;
}

}  // namespace qelmora
