#include "LinesWrite.h"

#include "AtomicFile.h"
#include "ModalProgress.h"
#include "SjisLossless.h"
#include "SjisTextEdit.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <thread>

namespace qelmora {

namespace {

constexpr size_t kPieceBytes = size_t(1) << 20;
constexpr int kSteps = 1000;

struct Cancelled {};

// The file's bytes a piece at a time, from the document's lines.
class LinePieces {
public:
    LinePieces(SjisTextEdit::Lines lines, const std::atomic<bool>& cancel, std::atomic<int>& given)
        : m_lines(std::move(lines)), m_cancel(cancel), m_given(given) {}

    std::string_view next() {
        if (m_cancel) throw Cancelled{};
        m_piece.clear();
        QStringView line;
        while (m_more && m_piece.size() < kPieceBytes) {
            if (!m_lines.next(line)) {
                m_more = false;
                if (!m_lastEmpty) m_piece += "\r\n";
                break;
            }
            if (m_lines.given() > 1) m_piece += "\r\n";
            SjisTextEdit::Lines::appendBytes(m_piece, line);
            m_lastEmpty = line.isEmpty();
        }
        m_given = m_lines.given();
        return m_piece;
    }

private:
    SjisTextEdit::Lines m_lines;
    const std::atomic<bool>& m_cancel;
    std::atomic<int>& m_given;
    std::string m_piece;
    bool m_more = true;
    bool m_lastEmpty = true;
};

void Write(LinePieces& pieces, const std::string& path, int mode) {
    platform::WriteFileAtomicFrom(path, [&pieces] { return pieces.next(); }, mode);
}

}  // namespace

bool WriteLinesFile(const SjisTextEdit* memo, const std::string& path, int mode) {
    std::atomic<bool> cancel{false};
    std::atomic<int> given{0};
    LinePieces pieces(memo->lines(), cancel, given);
    if (memo->totalBytes() <= int(kPieceBytes)) {
        Write(pieces, path, mode);
        return true;
    }

    QEventLoop loop;
    bool written = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            Write(pieces, path, mode);
            written = true;
        } catch (const Cancelled&) {
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    const int lines = memo->lineCount();
    QProgressDialog progress(QStringLiteral("Writing %1").arg(QString::fromStdString(encoding::ShownUtf8(path))),
                             QStringLiteral("Cancel"), 0, kSteps,
                             // over the window the command came from (the Perl window's)
                             QApplication::activeWindow() ? QApplication::activeWindow() : memo->window());
    SetUpModalProgress(progress, QStringLiteral("Write"));
    // Cancel hides the dialog, and with it the hold on the windows: the wait for the
    // worker's next piece (a few ms) is on this thread, with no edit in between.
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop,
                     [&] { progress.setValue(int(int64_t(given) * kSteps / std::max(lines, 1))); });
    tick.start(30);
    loop.exec();
    // The loop also ends when the application quits: the worker reads the document,
    // which must outlive it.
    cancel = true;
    worker.join();
    if (failure) std::rethrow_exception(failure);
    return written;
}

}  // namespace qelmora
