#include "LinesWrite.h"

#include "AtomicFile.h"
#include "LongProgress.h"
#include "RunOnThreads.h"
#include "SjisLossless.h"
#include "SjisTextEdit.h"

#include <QApplication>

#include <atomic>
#include <utility>
#include <vector>

namespace qelmora {

namespace {

constexpr size_t kPieceBytes = size_t(1) << 20;
// Three threads share the reading, converting and writing, each writing its lines at
// the offset the control counts for them (50 MB on a loaded machine: about 0.5 s
// against 0.57 s on one; the reading of the blocks, most of it, gains least). Where
// every line is one row, those are the bytes the lines convert to; the rows of a long
// line are converted joined (a character pair may meet across their joint), so such a
// text is written by one thread.
constexpr int kThreads = 3;

struct Cancelled {};
struct WriteFailed {
    int err;
};

// A run of the text's lines and where its bytes go.
struct Run {
    SjisTextEdit::Lines lines;
    int64_t offset;
    bool holdsLastLine;  // whose break is left out when it is empty
};

struct Shared {
    std::atomic<bool> stop{false};  // cancelled by the user, or another run failed
    std::atomic<int> given{0};
};

// The run's lines, each ended by CR LF (but an empty last line of the text).
void WriteRun(Run& run, int fd, Shared& shared) {
    std::string piece;
    QStringView line;
    int64_t at = run.offset;
    int lines = 0;
    const auto flush = [&] {
        if (shared.stop) throw Cancelled{};
        if (const int err = platform::WriteAllAt(fd, piece, at)) throw WriteFailed{err};
        at += int64_t(piece.size());
        piece.clear();
        shared.given += std::exchange(lines, 0);
    };
    while (run.lines.next(line)) {
        SjisTextEdit::Lines::appendBytes(piece, line);
        if (!line.isEmpty() || !(run.holdsLastLine && run.lines.done())) piece += "\r\n";
        ++lines;
        if (piece.size() >= kPieceBytes) flush();
    }
    flush();
}

// The runs on threads of their own: 0, or the errno of a failed write, which stops the
// others (a cancel throws Cancelled).
int WriteRuns(std::vector<Run>& runs, int fd, Shared& shared) {
    std::atomic<int> failed{0};
    RunOnThreads(runs.size(), [&](size_t k) {
        try {
            WriteRun(runs[k], fd, shared);
        } catch (const Cancelled&) {
        } catch (const WriteFailed& f) {
            failed = f.err;
            shared.stop = true;
        } catch (...) {
            shared.stop = true;
            throw;
        }
    });
    if (failed) return failed;
    if (shared.stop) throw Cancelled{};
    return 0;
}

}  // namespace

bool WriteLinesFile(const SjisTextEdit* memo, const std::string& path, int mode) {
    const int lines = memo->lineCount();
    const bool large = memo->totalBytes() > int(kPieceBytes);
    // The runs are made here: the control's index is read on its own thread only.
    std::vector<Run> runs;
    for (SjisTextEdit::Lines& part : memo->lineRuns(large && memo->oneRowPerLine() ? kThreads : 1)) {
        const int first = part.first();
        runs.push_back({std::move(part), memo->lineStart(first), first + part.count() == lines});
    }
    Shared shared;
    const auto write = [&] {
        platform::WriteFileAtomicBy(path, [&](int fd) { return WriteRuns(runs, fd, shared); }, mode);
    };
    if (!large) {
        write();
        return true;
    }

    LongProgress progress(QApplication::activeWindow() ? QApplication::activeWindow() : memo->window(),
                          QStringLiteral("Write"),
                          QStringLiteral("Writing %1").arg(QString::fromStdString(encoding::ShownUtf8(path))));
    bool written = false;
    // Cancel hides the dialog, and with it the hold on the windows: the wait for the
    // workers' next piece (a few ms) is on this thread, with no edit in between.
    progress.runOnWorker(
        [&] {
            try {
                write();
                written = true;
            } catch (const Cancelled&) {
            }
        },
        shared.stop, [&] { progress.setValue(uint64_t(shared.given.load()), uint64_t(lines)); });
    return written;
}

}  // namespace qelmora
