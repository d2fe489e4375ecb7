/*
 * Converts between rows, lines and byte offsets in two levels: a run's own prefix sums count from
 * its first row, and the run starts place that run in the whole text. Changes go through reset or
 * replaceRows, which recount the runs they touch and lower m_validRuns. The next query then
 * refills the run starts from that point in updateRunStarts, so even the const queries write
 * shared mutable state. The free functions at the end use no index; they cut text into lines and
 * measure single characters.
 */
#include "SjisLineIndex.h"

#include "SjisLossless.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace qelmora {

namespace {

// Rows per run after a reset or a split; a run is split when it grows past twice that.
constexpr int kRunRows = 512;

// The bytes of the break in front of this row, not behind it, so the sums below always take the
// gap from the later of two rows.
int Gap(const SjisLineIndex::Row& row) { return row.continues ? 0 : 2; }

}  // namespace

void SjisLineIndex::Run::recount() {
    starts.resize(rows.size());
    lines.resize(rows.size());
    int64_t at = 0;
    int begun = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) at += rows[i - 1].bytes + Gap(rows[i]);
        starts[i] = at;
        begun += rows[i].continues ? 0 : 1;
        lines[i] = begun;
    }
    total = at + rows.back().bytes;
}

void SjisLineIndex::reset(std::vector<Row> rows) {
    if (rows.empty()) rows.push_back(0);
    rows.front().continues = false;
    m_rowCount = int(rows.size());
    m_runs.clear();
    // 1300 rows become runs of 512, 512 and 276.
    for (size_t from = 0; from < rows.size(); from += kRunRows) {
        Run run;
        run.rows.assign(rows.begin() + from, rows.begin() + std::min(rows.size(), from + kRunRows));
        run.recount();
        m_runs.push_back(std::move(run));
    }
    m_validRuns = 0;
}

void SjisLineIndex::updateRunStarts() const {
    const int runs = int(m_runs.size());
    // Also drops the starts of runs removed since (the searches see every entry).
    m_runRow.resize(size_t(runs));
    m_runByte.resize(size_t(runs));
    m_runLine.resize(size_t(runs));
    if (m_validRuns == runs) return;
    if (m_validRuns == 0) {
        m_runRow[0] = 0;
        m_runByte[0] = 0;
        m_runLine[0] = 0;
        m_validRuns = 1;
    }
    for (int r = m_validRuns; r < runs; ++r) {
        const Run& before = m_runs[r - 1];
        m_runRow[r] = m_runRow[r - 1] + int(before.rows.size());
        // The previous run's total stops at its last row, so a break between the two runs is added
        // here.
        m_runByte[r] = m_runByte[r - 1] + before.total + Gap(m_runs[r].rows.front());
        m_runLine[r] = m_runLine[r - 1] + before.lines.back();
    }
    m_validRuns = runs;
}

int SjisLineIndex::runOfRow(int row) const {
    updateRunStarts();
    // The first run starting beyond the row, less one, is the run holding it.
    auto it = std::upper_bound(m_runRow.begin(), m_runRow.end(), row);
    return std::max(0, int(it - m_runRow.begin()) - 1);
}

void SjisLineIndex::splitLongRun(int run) {
    // Up to 1024 rows stay together; 1025 become 512, 512 and 1.
    if (int(m_runs[run].rows.size()) <= 2 * kRunRows) return;
    std::vector<Row> all = std::move(m_runs[run].rows);
    std::vector<Run> pieces;
    for (size_t from = 0; from < all.size(); from += kRunRows) {
        Run piece;
        piece.rows.assign(all.begin() + from, all.begin() + std::min(all.size(), from + kRunRows));
        piece.recount();
        pieces.push_back(std::move(piece));
    }
    m_runs.erase(m_runs.begin() + run);
    m_runs.insert(m_runs.begin() + run, std::make_move_iterator(pieces.begin()),
                  std::make_move_iterator(pieces.end()));
}

void SjisLineIndex::replaceRows(int first, int oldCount, const std::vector<Row>& rows) {
    // The run starts must be current before the rows change, as they turn first into a run and a
    // place within it.
    updateRunStarts();
    // Appending after the last row goes into the last run.
    const int run = first >= m_rowCount ? int(m_runs.size()) - 1 : runOfRow(first);
    const int local = first - m_runRow[run];
    int last = run;
    // The removed rows may reach over several runs: the first is cut from local, later ones from
    // their top. Emptied runs stay in the list for now so that the run numbers hold.
    for (int left = oldCount, r = run, at = local; left > 0; ++r, at = 0) {
        std::vector<Row>& kept = m_runs[r].rows;
        const int take = std::min(left, int(kept.size()) - at);
        kept.erase(kept.begin() + at, kept.begin() + at + take);
        left -= take;
        last = r;
    }
    // All new rows go into the first run touched, even one just emptied, which keeps it from being
    // dropped below.
    std::vector<Row>& into = m_runs[run].rows;
    into.insert(into.begin() + local, rows.begin(), rows.end());
    m_rowCount += int(rows.size()) - oldCount;

    m_runs.erase(std::remove_if(m_runs.begin() + run, m_runs.begin() + last + 1,
                                [](const Run& r) { return r.rows.empty(); }),
                 m_runs.begin() + last + 1);
    if (m_runs.empty()) {
        reset({0});
        return;
    }
    // Removing the rows above can leave a continuing row at the top, with no line to continue.
    m_runs.front().rows.front().continues = false;
    // Dropping empty runs moves later ones up, so this may recount an untouched run as well, which
    // changes nothing.
    for (int r = run; r <= std::min(last, int(m_runs.size()) - 1); ++r) m_runs[r].recount();
    if (run < int(m_runs.size())) splitLongRun(run);
    // Runs before the changed one are untouched; where the run now at its place
    // starts depends on whether its first row continues the one above.
    m_validRuns = std::min({m_validRuns, run, int(m_runs.size())});
}

int SjisLineIndex::rowBytes(int row) const {
    const int run = runOfRow(row);
    return m_runs[run].rows[row - m_runRow[run]].bytes;
}

bool SjisLineIndex::rowContinues(int row) const {
    const int run = runOfRow(row);
    return m_runs[run].rows[row - m_runRow[run]].continues;
}

int64_t SjisLineIndex::rowStart(int row) const {
    const int run = runOfRow(row);
    return m_runByte[run] + m_runs[run].starts[row - m_runRow[run]];
}

int SjisLineIndex::rowOfOffset(int64_t offset) const {
    updateRunStarts();
    // A run's start includes the break before it, so an offset inside that break still falls to
    // the run above.
    auto it = std::upper_bound(m_runByte.begin(), m_runByte.end(), offset);
    const int run = std::max(0, int(it - m_runByte.begin()) - 1);
    const std::vector<int64_t>& starts = m_runs[run].starts;
    auto in = std::upper_bound(starts.begin(), starts.end(), offset - m_runByte[run]);
    return m_runRow[run] + std::max(0, int(in - starts.begin()) - 1);
}

int SjisLineIndex::lineCount() const {
    updateRunStarts();
    return m_runLine.back() + m_runs.back().lines.back();
}

std::vector<int> SjisLineIndex::continuingRows() const {
    std::vector<int> rows;
    // As many lines as rows means that no row continues another, and the walk is spared.
    if (lineCount() == m_rowCount) return rows;
    int row = 0;
    for (const Run& run : m_runs)
        for (const Row& r : run.rows) {
            if (r.continues) rows.push_back(row);
            ++row;
        }
    return rows;
}

int SjisLineIndex::lineOfRow(int row) const {
    const int run = runOfRow(row);
    // lines counts the lines begun up to and including the row, hence the 1 taken off for a number
    // from zero.
    return m_runLine[run] + m_runs[run].lines[row - m_runRow[run]] - 1;
}

int SjisLineIndex::firstRowOfLine(int line) const {
    updateRunStarts();
    // The last run whose lines begun before it are at most `line` begins that line.
    auto it = std::upper_bound(m_runLine.begin(), m_runLine.end(), line);
    const int run = std::max(0, int(it - m_runLine.begin()) - 1);
    const std::vector<int>& lines = m_runs[run].lines;
    auto in = std::lower_bound(lines.begin(), lines.end(), line - m_runLine[run] + 1);
    return m_runRow[run] + std::min(int(in - lines.begin()), int(lines.size()) - 1);
}

int64_t SjisLineIndex::totalBytes() const {
    const int last = rowCount() - 1;
    return rowStart(last) + rowBytes(last);
}

// The views point into the given text, which must outlive them. A search by byte suffices, since
// the second byte of a Shift_JIS character is never CR or LF.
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
        // CR LF is passed over as one break, so "a\r\nb\r" gives "a", "b" and "".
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
        // Filled once, on the first call with a character from 0x80 to 0xFFFF; later calls only
        // read it.
        for (char32_t cp = 0; cp < 0x10000; ++cp) table[cp] = uint8_t(length(cp));
        return table;
    }();
    return kBmp[codePoint];
}

}  // namespace qelmora
