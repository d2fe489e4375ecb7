// Find next in a 10 MB Shift_JIS text: the control's own search, which reads the
// control's characters once per change and searches them from the caret, against
// searching the whole text converted to bytes (what Find next did before: the text
// copied, and without Match case folded in a second copy). Run by hand with
// QT_QPA_PLATFORM=offscreen; not a test.
//
// Steps, each timed alone, median printed:
//   near   the next "スプライト" (one every seven lines), from behind the last match;
//   case   the next "print" without Match case (one every seven lines);
//   far    a word found only at the end, from places spread through the text;
//   none   a word that is not there, from the same places;
//   edited as none, each step right after an edit (the first step after a change
//          reads the text anew).
// An argument gives the number of far/none steps (default 20).
#include "SjisTextEdit.h"

#include "BenchText.h"
#include "TextScan.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace qelmora;

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}


using Search = std::function<int(const std::string& pattern, int from, bool matchCase)>;

// Milliseconds of each step, each after `prepare` (not timed); a step goes on from
// behind the match it found.
std::vector<double> Steps(const Search& search, const std::string& pattern, bool matchCase,
                          const std::vector<int>& starts, bool chained, const std::function<void()>& prepare,
                          int& found) {
    std::vector<double> ms;
    found = 0;
    int from = starts.front();
    for (const int start : starts) {
        if (!chained) from = start;
        if (prepare) prepare();
        const auto t = Clock::now();
        const int hit = search(pattern, from, matchCase);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        found += hit >= 0;
        if (chained) from = hit < 0 ? 0 : hit + int(pattern.size());
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int spread = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::string text = makeSjisText() + "ZZEND\r\n";
    SjisTextEdit memo;
    memo.resize(800, 600);
    memo.show();
    memo.setText(text);
    QApplication::processEvents();

    const Search copy = [&memo](const std::string& pattern, int from, bool matchCase) {
        const size_t hit = FindForward(memo.text(), pattern, size_t(from), matchCase);
        return hit == std::string::npos ? -1 : int(hit);
    };
    const Search own = [&memo](const std::string& pattern, int from, bool matchCase) {
        return memo.find(pattern, from, matchCase);
    };
    std::vector<int> chain(200, 0);
    std::vector<int> places;
    for (int i = 0; i < spread; ++i) places.push_back(int(int64_t(text.size()) * ((i * 7919) % spread) / spread));

    // An edit at the top: a character typed and taken back.
    const std::function<void()> edit = [&memo] {
        memo.setSelStart(0);
        memo.setSelText("x");
        memo.setSelStart(0);
        memo.setSelLength(1);
        memo.setSelText("");
    };
    struct Row {
        const char* name;
        std::string pattern;
        bool matchCase;
        const std::vector<int>& starts;
        bool chained;
        std::function<void()> prepare;
    } rows[] = {
        {"near", encoding::Utf8ToSjisText("スプライト"), true, chain, true, {}},
        {"case", "print", false, chain, true, {}},
        {"far", "ZZEND", true, places, false, {}},
        {"none", "ZZNONE", false, places, false, {}},
        {"edited", "ZZNONE", false, places, false, edit},
    };
    std::printf("%-6s %12s %12s %8s %7s   (%zu bytes)\n", "step", "copy ms", "control ms", "ratio", "found",
                text.size());
    for (const Row& row : rows) {
        int foundBefore = 0, foundNow = 0;
        const double before = Median(Steps(copy, row.pattern, row.matchCase, row.starts, row.chained, row.prepare, foundBefore));
        const double now = Median(Steps(own, row.pattern, row.matchCase, row.starts, row.chained, row.prepare, foundNow));
        std::printf("%-6s %12.2f %12.3f %8.3f %3d/%-3d\n", row.name, before, now, now / before, foundNow,
                    foundBefore);
    }
    return 0;
}
