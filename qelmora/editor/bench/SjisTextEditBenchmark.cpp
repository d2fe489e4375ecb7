// Speed of the editor's text control against a plain QPlainTextEdit on the same
// 10 MB of mixed Japanese/ASCII Shift_JIS text. Run by hand with
// QT_QPA_PLATFORM=offscreen; not a test.
//
// Both widgets are shown at 800x600 and timed the way the editor uses them:
//   open   the plain widget decodes with the ordinary converter and takes the
//          text; the control takes the Shift_JIS bytes (lossless decoding and
//          line index included);
//   move   2000 caret moves to places spread through the file in a scattered
//          order (the widget scrolls there: mostly Qt's own layout work);
//   ask    after each move, the caret's offset, line and column, asked 20 times;
//   typing 200 single characters typed at places spread through the file, each
//          followed by the caret's offset.
// Prints the best of three runs of each phase and the ratio control / plain;
// the control should stay at or below 1.5. An argument "plain" or "control"
// runs only that widget (for a profiler).
//
// Figures (RelWithDebInfo, 8-core machine shared with other builds, best of 3):
//           plain ms  control ms before  ratio    control ms now  ratio
//   open       662          778          1.17          662         1.01
//   move      4409         4453          1.01         4355         1.00
//   ask          7.6         51.7        6.77            6.3       0.82
//   typing      26.6         70.7        2.66           26.9       1.02
//   total     5105         5353          1.05         5051         1.00
// Before: every edit moved the whole per-line list and left the line starts to be
// summed again up to the next question; each caret question decoded its line
// three times with a table search per character; opening decoded line by line
// through UTF-32. Now: the line index is kept in runs, a character's byte length
// is one table look-up, the last position asked is remembered until the next
// change, and opening decodes in one pass.
#include "SjisTextEdit.h"

#include "BenchText.h"
#include "UnicodeConverters.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

using namespace qelmora;

namespace {

constexpr int kCaretMoves = 2000;
constexpr int kTyped = 200;
constexpr int kAsks = 20;

QString plainDecode(const std::string& sjis) {
    const std::ptrdiff_t n = encoding::SjisToUtf16(nullptr, sjis.c_str(), 0);
    std::u16string units(std::size_t(n) + 4, 0);
    units.resize(std::size_t(encoding::SjisToUtf16(units.data(), sjis.c_str(), n + 4)));
    return QString::fromStdU16String(units);
}

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    QApplication::processEvents();
    return since(start);
}

// The i-th of `count` places, visited in a scattered order, as a fraction of the text.
double place(int i, int count) { return double((i * 7919L) % count) / count; }

struct Times {
    double open = 1e9, move = 1e9, ask = 1e9, typing = 1e9;
};


// Keeps the compiler from dropping the queries.
long long g_sink = 0;

void runPlain(const std::string& sjis, Times& best) {
    QPlainTextEdit edit;
    edit.resize(800, 600);
    edit.show();
    best.open = std::min(best.open, seconds([&] { edit.setPlainText(plainDecode(sjis)); }));
    const int chars = edit.document()->characterCount() - 1;
    double ask = 0;
    const double all = seconds([&] {
        for (int i = 0; i < kCaretMoves; ++i) {
            QTextCursor c = edit.textCursor();
            c.setPosition(int(place(i, kCaretMoves) * chars));
            edit.setTextCursor(c);
            const auto start = Clock::now();
            for (int k = 0; k < kAsks; ++k) {
                const QTextCursor now = edit.textCursor();
                g_sink += now.position() + now.block().blockNumber() + now.positionInBlock();
            }
            ask += since(start);
        }
    });
    best.move = std::min(best.move, all - ask);
    best.ask = std::min(best.ask, ask);
    best.typing = std::min(best.typing, seconds([&] {
        for (int i = 0; i < kTyped; ++i) {
            QTextCursor c = edit.textCursor();
            c.setPosition(int(place(i, kTyped) * chars));
            edit.setTextCursor(c);
            edit.insertPlainText(QStringLiteral("a"));
            g_sink += edit.textCursor().position();
        }
    }));
}

void runControl(const std::string& sjis, Times& best) {
    SjisTextEdit memo;
    memo.resize(800, 600);
    memo.show();
    best.open = std::min(best.open, seconds([&] { memo.setText(sjis); }));
    const int bytes = memo.totalBytes();
    double ask = 0;
    const double all = seconds([&] {
        for (int i = 0; i < kCaretMoves; ++i) {
            memo.setSelStart(int(place(i, kCaretMoves) * bytes));
            const auto start = Clock::now();
            for (int k = 0; k < kAsks; ++k) g_sink += memo.selStart() + memo.caretLine() + memo.caretColumn();
            ask += since(start);
        }
    });
    best.move = std::min(best.move, all - ask);
    best.ask = std::min(best.ask, ask);
    best.typing = std::min(best.typing, seconds([&] {
        for (int i = 0; i < kTyped; ++i) {
            memo.setSelStart(int(place(i, kTyped) * bytes));
            memo.insertPlainText(QStringLiteral("a"));
            g_sink += memo.selStart();
        }
    }));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string sjis = makeSjisText();
    std::printf("text: %zu bytes of Shift_JIS\n", sjis.size());
    const std::string only = argc > 1 ? argv[1] : "";
    Times plain, control;
    for (int run = 0; run < 3; ++run) {
        if (only != "control") runPlain(sjis, plain);
        if (only != "plain") runControl(sjis, control);
    }
    const auto row = [](const char* name, double p, double c) {
        std::printf("%-7s plain %8.1f ms   control %8.1f ms   ratio %.2f\n", name, p * 1e3, c * 1e3, c / p);
    };
    row("open", plain.open, control.open);
    row("move", plain.move, control.move);
    row("ask", plain.ask, control.ask);
    row("typing", plain.typing, control.typing);
    const auto total = [](const Times& t) { return t.open + t.move + t.ask + t.typing; };
    row("total", total(plain), total(control));
    return g_sink == 42 ? 1 : 0;
}
