#include "SjisLineIndex.h"

#include "SjisLossless.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace qelmora {

namespace {

// Lines per run after a reset or a split; a run is split when it grows past twice that.
constexpr int kRunLines = 512;

}  // namespace

void SjisLineIndex::Run::recount() {
    starts.resize(bytes.size());
    int64_t at = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        starts[i] = at;
        at += bytes[i] + 2;
    }
    total = at;
}

void SjisLineIndex::reset(std::vector<int> lineBytes) {
    if (lineBytes.empty()) lineBytes.push_back(0);
    m_lineCount = int(lineBytes.size());
    m_runs.clear();
    for (size_t from = 0; from < lineBytes.size(); from += kRunLines) {
        Run run;
        run.bytes.assign(lineBytes.begin() + from,
                         lineBytes.begin() + std::min(lineBytes.size(), from + kRunLines));
        run.recount();
        m_runs.push_back(std::move(run));
    }
    m_validRuns = 0;
}

void SjisLineIndex::updateRunStarts() const {
    const int runs = int(m_runs.size());
    // Also drops the starts of runs removed since (the searches see every entry).
    m_runLine.resize(size_t(runs));
    m_runByte.resize(size_t(runs));
    if (m_validRuns == runs) return;
    if (m_validRuns == 0) {
        m_runLine[0] = 0;
        m_runByte[0] = 0;
        m_validRuns = 1;
    }
    for (int r = m_validRuns; r < runs; ++r) {
        m_runLine[r] = m_runLine[r - 1] + int(m_runs[r - 1].bytes.size());
        m_runByte[r] = m_runByte[r - 1] + m_runs[r - 1].total;
    }
    m_validRuns = runs;
}

int SjisLineIndex::runOfLine(int line) const {
    updateRunStarts();
    auto it = std::upper_bound(m_runLine.begin(), m_runLine.end(), line);
    return std::max(0, int(it - m_runLine.begin()) - 1);
}

void SjisLineIndex::splitLongRun(int run) {
    if (int(m_runs[run].bytes.size()) <= 2 * kRunLines) return;
    std::vector<int> all = std::move(m_runs[run].bytes);
    std::vector<Run> pieces;
    for (size_t from = 0; from < all.size(); from += kRunLines) {
        Run piece;
        piece.bytes.assign(all.begin() + from, all.begin() + std::min(all.size(), from + kRunLines));
        piece.recount();
        pieces.push_back(std::move(piece));
    }
    m_runs.erase(m_runs.begin() + run);
    m_runs.insert(m_runs.begin() + run, std::make_move_iterator(pieces.begin()),
                  std::make_move_iterator(pieces.end()));
}

void SjisLineIndex::replaceLines(int first, int oldCount, const std::vector<int>& lineBytes) {
    updateRunStarts();
    // Appending after the last line goes into the last run.
    const int run = first >= m_lineCount ? int(m_runs.size()) - 1 : runOfLine(first);
    const int local = first - m_runLine[run];
    int last = run;
    for (int left = oldCount, r = run, at = local; left > 0; ++r, at = 0) {
        std::vector<int>& bytes = m_runs[r].bytes;
        const int take = std::min(left, int(bytes.size()) - at);
        bytes.erase(bytes.begin() + at, bytes.begin() + at + take);
        left -= take;
        last = r;
    }
    std::vector<int>& into = m_runs[run].bytes;
    into.insert(into.begin() + local, lineBytes.begin(), lineBytes.end());
    m_lineCount += int(lineBytes.size()) - oldCount;

    for (int r = run; r <= last; ++r) m_runs[r].recount();
    m_runs.erase(std::remove_if(m_runs.begin() + run, m_runs.begin() + last + 1,
                                [](const Run& r) { return r.bytes.empty(); }),
                 m_runs.begin() + last + 1);
    if (m_runs.empty()) {
        reset({0});
        return;
    }
    if (run < int(m_runs.size())) splitLongRun(run);
    // Runs before the changed one are untouched, so whatever run now sits at its
    // place starts where it did.
    m_validRuns = std::min({m_validRuns, run + 1, int(m_runs.size())});
}

int SjisLineIndex::lineBytes(int line) const {
    const int run = runOfLine(line);
    return m_runs[run].bytes[line - m_runLine[run]];
}

int64_t SjisLineIndex::lineStart(int line) const {
    const int run = runOfLine(line);
    return m_runByte[run] + m_runs[run].starts[line - m_runLine[run]];
}

int SjisLineIndex::lineOfOffset(int64_t offset) const {
    updateRunStarts();
    auto it = std::upper_bound(m_runByte.begin(), m_runByte.end(), offset);
    const int run = std::max(0, int(it - m_runByte.begin()) - 1);
    const std::vector<int64_t>& starts = m_runs[run].starts;
    auto in = std::upper_bound(starts.begin(), starts.end(), offset - m_runByte[run]);
    return m_runLine[run] + std::max(0, int(in - starts.begin()) - 1);
}

int64_t SjisLineIndex::totalBytes() const {
    const int last = lineCount() - 1;
    return lineStart(last) + lineBytes(last);
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    for (;;) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(pos));
            return lines;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
}

int SjisLengthOf(char32_t codePoint) {
    if (codePoint < 0x80) return 1;
    const auto length = [](char32_t cp) {
        char bytes[2];
        const int n = encoding::UnicodeCharToSjisLossless(cp, bytes);
        return n == 0 ? 1 : n;
    };
    if (codePoint >= 0x10000) return length(codePoint);
    // The widget asks this for every character left of the caret: look the BMP up.
    static const std::array<uint8_t, 0x10000> kBmp = [&] {
        std::array<uint8_t, 0x10000> table{};
        for (char32_t cp = 0; cp < 0x10000; ++cp) table[cp] = uint8_t(length(cp));
        return table;
    }();
    return kBmp[codePoint];
}

}  // namespace qelmora
