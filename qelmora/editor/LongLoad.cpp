#include "LongLoad.h"

#include "DocumentRead.h"
#include "ModalProgress.h"
#include "SjisLossless.h"
#include "SjisTextEdit.h"

#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>
#include <new>
#include <optional>

namespace qelmora {

namespace {

constexpr size_t kPieceBytes = size_t(1) << 20;
constexpr int kSteps = 1000;

// What the worker and the window share; the worker may outlive the window's wait.
struct Job {
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> read{0};
    std::atomic<bool> done{false};
    std::optional<LoadedDocument> doc;  // written before done
    uint64_t fileSize = 0;
    std::string why;
};

int Step(uint64_t part, uint64_t whole) { return whole == 0 ? kSteps : int(std::min(part, whole) * kSteps / whole); }

}  // namespace

std::vector<std::string_view> LinePieces(std::string_view text, size_t pieceBytes) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const size_t cut = text.size() <= pieceBytes ? std::string_view::npos : text.find("\r\n", pieceBytes);
        pieces.push_back(text.substr(0, cut));
        if (cut == std::string_view::npos) return pieces;
        text.remove_prefix(cut + 2);
    }
}

LongLoad RunLongLoad(SjisTextEdit* memo, const std::string& path, uint64_t fileSize,
                     std::function<LoadedDocument(std::string_view bytes)> decode) {
    auto job = std::make_shared<Job>();
    QThreadPool::globalInstance()->start([job, path, decode = std::move(decode)] {
        std::optional<DocumentBytes> bytes = ReadDocumentBytes(path, SIZE_MAX, &job->why, &job->cancel, &job->read);
        try {
            if (bytes && !job->cancel) {
                job->fileSize = bytes->fileSize;
                job->doc = decode(bytes->bytes);
            }
        } catch (const std::bad_alloc&) {
            job->doc.reset();
            job->why = "it is too large for the memory left";
        }
        job->done = true;
    });

    const QString name = QString::fromStdString(encoding::ShownUtf8(path));
    QProgressDialog progress(QStringLiteral("Reading %1").arg(name), QStringLiteral("Cancel"), 0, kSteps,
                             memo->window());
    SetUpModalProgress(progress, QStringLiteral("Open"));
    QEventLoop loop;
    bool cancelled = false;
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        cancelled = true;
        job->cancel = true;
        loop.quit();
    });

    LongLoad out;
    bool converting = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (job->done) return loop.quit();
        const uint64_t read = job->read;
        if (read >= fileSize && !converting) {
            converting = true;
            progress.setLabelText(QStringLiteral("Converting %1").arg(name));
        }
        progress.setValue(Step(read, fileSize));
    });
    tick.start(30);
    loop.exec();
    tick.stop();
    if (cancelled) {
        out.outcome = LongLoad::Cancelled;
        return out;
    }
    if (!job->doc) {
        out.why = job->why;
        return out;
    }

    // The text goes in a piece per turn, so that the dialog repaints and hears Cancel.
    out.doc = std::move(*job->doc);
    out.fileSize = job->fileSize;
    const std::vector<std::string_view> pieces = LinePieces(out.doc.text, kPieceBytes);
    size_t next = 0;
    progress.setLabelText(QStringLiteral("Showing %1").arg(name));
    progress.setValue(0);
    tick.disconnect();
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (next == 0)
            memo->setText(pieces[0]);
        else
            memo->appendLines(pieces[next]);
        if (++next == pieces.size()) return loop.quit();
        progress.setValue(Step(next, pieces.size()));
    });
    tick.start(0);
    loop.exec();
    tick.stop();
    out.doc.text.clear();
    out.outcome = cancelled ? LongLoad::CancelledShowing : LongLoad::Loaded;
    return out;
}

}  // namespace qelmora
