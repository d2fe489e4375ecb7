/*
 * Loads a big document in two stages. A pool thread reads and decodes it into a shared Job while
 * the progress loop polls; then the window's thread feeds the decoded text to the control.
 * Cancelling the first stage leaves the control untouched, cancelling the second leaves it partly
 * filled.
 */
#include "LongLoad.h"

#include "DocumentRead.h"
#include "LongProgress.h"
#include "SjisLossless.h"
#include "SjisTextEdit.h"

#include <QThreadPool>

#include <atomic>
#include <memory>
#include <new>
#include <optional>

namespace qelmora {

namespace {

constexpr size_t kPieceBytes = size_t(1) << 20;
constexpr int kWatchMs = 30;

// What the worker and the window share; the worker may outlive the window's wait.
struct Job {
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> read{0};
    // Set last by the worker. Until it reads true, doc, fileSize and why belong to the worker, and
    // the window must not look at them.
    std::atomic<bool> done{false};
    std::optional<LoadedDocument> doc;  // written before done
    uint64_t fileSize = 0;
    std::string why;
};

}  // namespace

std::vector<std::string_view> LinePieces(std::string_view text, size_t pieceBytes) {
    std::vector<std::string_view> pieces;
    for (;;) {
        // The search starts at pieceBytes, so a piece runs on to the end of its line: with 4,
        // "ab\r\ncd\r\nef" gives "ab\r\ncd" and "ef". Text ending in CR LF leaves a last empty
        // piece, and empty text gives one, so pieces[0] exists.
        const size_t cut = text.size() <= pieceBytes ? std::string_view::npos : text.find("\r\n", pieceBytes);
        pieces.push_back(text.substr(0, cut));
        if (cut == std::string_view::npos) return pieces;
        text.remove_prefix(cut + 2);
    }
}

LongLoad RunLongLoad(SjisTextEdit* memo, const std::string& path, uint64_t fileSize,
                     std::function<LoadedDocument(std::string_view bytes)> decode) {
    // The worker's lambda holds its own reference, which keeps the Job alive when a cancel returns
    // before the worker ends.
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
    LongProgress progress(memo->window(), QStringLiteral("Open"), QStringLiteral("Reading %1").arg(name));
    LongLoad out;
    bool converting = false;
    const bool read = progress.run(
        [&] {
            if (job->done) return true;
            const uint64_t got = job->read;
            // All bytes are in but done is not set, so decoding is still running; the flag changes
            // the label just once.
            if (got >= fileSize && !converting) {
                converting = true;
                progress.setLabel(QStringLiteral("Converting %1").arg(name));
            }
            progress.setValue(got, fileSize);
            return false;
        },
        kWatchMs);
    if (!read) {
        job->cancel = true;
        out.outcome = LongLoad::Cancelled;
        return out;
    }
    // No document means a failed read or too little memory; outcome keeps its default, Failed.
    if (!job->doc) {
        out.why = job->why;
        return out;
    }

    // The text goes in a piece per turn, so that the dialog repaints and hears Cancel.
    out.doc = std::move(*job->doc);
    out.fileSize = job->fileSize;
    // The pieces are views into out.doc.text, so the text is moved there before the cut and
    // cleared only after the last piece is shown.
    const std::vector<std::string_view> pieces = LinePieces(out.doc.text, kPieceBytes);
    size_t next = 0;
    progress.setLabel(QStringLiteral("Showing %1").arg(name));
    progress.setValue(0, pieces.size());
    const bool shown = progress.run([&] {
        if (next == 0)
            memo->setText(pieces[0]);
        else
            memo->appendLines(pieces[next]);
        progress.setValue(++next, pieces.size());
        return next == pieces.size();
    });
    out.doc.text.clear();
    out.outcome = shown ? LongLoad::Loaded : LongLoad::CancelledShowing;
    return out;
}

}  // namespace qelmora
