// The editor's text control holding one very long line: what a typed character
// and the End key cost and what the idle control costs while its caret blinks,
// against a plain QPlainTextEdit holding the same line as one row (the line shown
// with the horizontal scroll bar alone), in the same run. Run by hand with
// QT_QPA_PLATFORM=offscreen (or under xvfb-run); not a test.
//
//   qelmora_editor_longline_bench [kilobytes [runs]]     default 1024 KB, 5 runs
//
// The line is mixed Japanese/ASCII Shift_JIS without a break, and each control is
// set up as the editor's window sets it up (no wrapping, the editor's font), shown
// at 800x600 with the focus, so the caret blinks. Each run, for each control:
//   open   setting the text and the first paint;
//   typing 20 characters typed as key presses at places spread along the line,
//          each timed until its repaint is done; the run's median (5 for the
//          one-row control, whose characters take seconds each);
//   end    End pressed in the middle of the line, until the repaint;
//   idle   CPU time of the process over 5 s of the event loop with the caret
//          blinking in the middle of the line, as a share of one core.
// Prints each run and the medians over the runs.
//
// Figures (RelWithDebInfo, 8-core machine shared with other builds, 1 MB, medians
// of 5 runs, before and after run back to back):
//                      before         rows of 1024   rows of 256
//   open             1947 ms          196 ms          104 ms
//   typing           1954 ms/char       5.3 ms/char     1.6 ms/char
//   idle               86 %             0.6 %           0.24 % of a core
// Before, the line was one block: Qt lays a block out as a whole, shaping every
// character, on each edit and again on each blink of the caret (perf: QTextLine::
// cursorToX and QTextEngine::shapeText under QPlainTextEdit::paintEvent and
// QPlainTextDocumentLayout::layoutBlock). Tried and dropped: layout caching and
// QFont::PreferNoShaping (64 KB: typing 114 -> 29 ms, idle 9 -> 3 %, still growing
// with the line), and wrapping the block (1 MB: idle 0.2 %, typing still 240 ms,
// since an edit lays the whole block out again). Now a long line is shown as rows,
// each a block of its own. A line of 1 KB idles at 0.3 %.
//
// With the strip that marks continuing rows and Home and End on the whole line,
// both sides in one run (1 MB, medians of 3 runs, a machine loaded to 20 to 40 on
// 8 cores):
//                      rows           one row
//   open              235 ms          2087 ms
//   typing              1.1 ms/char   2302 ms/char
//   End                10 ms           953 ms
//   idle                0.5 %           43 % of a core
// So the line stays in rows: shown as one row with the horizontal scroll bar, a
// megabyte line still costs seconds per key and most of a core at rest.
#include "BenchProcess.h"
#include "SjisTextEdit.h"

#include "SjisLossless.h"
#include "SjisSampleText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace qelmora;

namespace {

constexpr int kTyped = 20;
constexpr int kTypedOneRow = 5;
constexpr int kIdleMs = 5000;

const char* const kPieces[] = {
    "10 SCREEN 5:COLOR 15,1,1:CLS ' 画面を初期化する ",
    "20 PRINT \"ゲームを始めます。スペースキーを押してください。\" ",
    "30 ' スプライトの定義：自機と敵キャラクター ",
    "\tLD HL,MESSAGE\t; 表示する文字列（全角・ｶﾀｶﾅ混在） ",
    "音楽はMMLで書いて、最後にディスクへ保存します。①②③ 〜 ",
    "DATA 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,255,254,253 ",
};

std::string makeLongLine(std::size_t size) { return encoding::RepeatedSjis(kPieces, size); }

// Runs the event loop for that long, as an idle window would.
void idleFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the control has painted (or a generous bound passed).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* viewport) { viewport->installEventFilter(this); }
    void waitForPaint() {
        m_painted = false;
        QElapsedTimer bound;
        bound.start();
        while (!m_painted && bound.elapsed() < 3600 * 1000) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) m_painted = true;
        return false;
    }

private:
    bool m_painted = false;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Run {
    double open;
    double typing;
    double end;
    double idle;
};

// Sets the text: the editor's control takes the bytes, a plain one their characters.
void Show(SjisTextEdit& memo, const std::string& line) { memo.setText(line); }
void Show(QPlainTextEdit& memo, const std::string& line) {
    memo.setPlainText(QString::fromStdU16String(encoding::SjisToUtf16Lossless(line)));
}

void PlaceCaret(QPlainTextEdit& memo, double share) {
    QTextCursor c = memo.textCursor();
    c.setPosition(int(share * (memo.document()->characterCount() - 1)));
    memo.setTextCursor(c);
}

// Presses and releases the key, and waits for the repaint.
double Press(QPlainTextEdit& memo, PaintWatch& watch, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    const auto start = Clock::now();
    QApplication::sendEvent(&memo, &press);
    QApplication::sendEvent(&memo, &release);
    watch.waitForPaint();
    return since(start);
}

template <class Edit>
Run runOnce(const std::string& line, int typedCount) {
    Edit memo;
    memo.setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("IPAGothic"), 12);
    font.setStyleHint(QFont::Monospace);
    memo.setFont(font);
    memo.resize(800, 600);
    memo.show();
    memo.activateWindow();
    memo.setFocus();
    PaintWatch watch(memo.viewport());
    QApplication::processEvents();

    Run run{};
    const auto start = Clock::now();
    Show(memo, line);
    watch.waitForPaint();
    run.open = since(start);

    std::vector<double> typed;
    for (int i = 0; i < typedCount; ++i) {
        PlaceCaret(memo, double((i * 7) % typedCount) / typedCount);
        QApplication::processEvents();
        typed.push_back(Press(memo, watch, Qt::Key_A, QStringLiteral("a")));
    }
    run.typing = median(typed);

    PlaceCaret(memo, 0.5);
    QApplication::processEvents();
    run.end = Press(memo, watch, Qt::Key_End, QString());

    PlaceCaret(memo, 0.5);
    if (!memo.hasFocus()) std::printf("warning: the control has no focus, its caret does not blink\n");
    idleFor(500);
    const double cpuStart = bench::CpuSeconds();
    const auto idleStart = Clock::now();
    idleFor(kIdleMs);
    run.idle = (bench::CpuSeconds() - cpuStart) / since(idleStart);
    return run;
}

struct Side {
    explicit Side(const char* sideName) : name(sideName) {}
    const char* name;
    std::vector<double> open, typing, end, idle;

    void add(const Run& run, int index) {
        std::printf("run %d %-8s open %8.1f ms   typing %8.2f ms/char   End %8.2f ms   idle %5.2f %% of a core\n",
                    index, name, run.open * 1e3, run.typing * 1e3, run.end * 1e3, run.idle * 100);
        std::fflush(stdout);
        open.push_back(run.open);
        typing.push_back(run.typing);
        end.push_back(run.end);
        idle.push_back(run.idle);
    }
    void print() const {
        std::printf("median %-8s open %8.1f ms   typing %8.2f ms/char   End %8.2f ms   idle %5.2f %% of a core\n", name,
                    median(open) * 1e3, median(typing) * 1e3, median(end) * 1e3, median(idle) * 100);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::size_t kilobytes = argc > 1 ? std::size_t(std::atol(argv[1])) : 1024;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string line = makeLongLine(kilobytes * 1024);
    std::printf("one line of %zu bytes of Shift_JIS, %d runs\n", line.size(), runs);
    Side rows("rows"), oneRow("one row");
    for (int i = 1; i <= runs; ++i) {
        rows.add(runOnce<SjisTextEdit>(line, kTyped), i);
        oneRow.add(runOnce<QPlainTextEdit>(line, kTypedOneRow), i);
    }
    rows.print();
    oneRow.print();
    return 0;
}
