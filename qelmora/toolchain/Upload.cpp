/*
 * Sends the saved document along one of three roads. The copy and the WinSCP launch are done
 * within saveFtp(), while the FTP road only starts there and ends later in the finished handler.
 * m_transfer is the one record of a running transfer: it is set before start() and cleared on the
 * finish or by abort(), and ftpBusy() reads nothing else.
 */
#include "Upload.h"

#include "CommandTemplate.h"
#include "FtpTransfer.h"
#include "Prompts.h"
#include "UploadRoads.h"

namespace qelmora {

Upload::Upload(EditorContext& ctx, CommandHost& host, QObject* parent) : QObject(parent), m_ctx(ctx), m_host(host) {}

Upload::~Upload() { abort(); }

void Upload::abort() {
    if (!m_transfer) return;
    // QPointer turns null as the object dies, so ftpBusy() is already false for whoever hears the
    // signal.
    delete m_transfer.data();
    emit ftpBusyChanged(false);
}

void Upload::cancelFtp() {
    if (m_transfer) m_transfer->cancel();
}

void Upload::saveFtp() {
    if (ftpBusy()) {
        m_ctx.prompts().message("FTP now", "FTP");
        return;
    }
    if (m_ctx.currentIsUnsaved()) return;
    if (m_ctx.currentModified() && !m_ctx.saveCurrent()) return;
    const std::string path = m_ctx.currentPath();
    const UploadChoice choice = ChooseUploadRoad(FoundDirectives(m_ctx.currentDirectives(kUploadKeys)));
    switch (choice.road) {
    case UploadRoad::Copy: {
        m_ctx.showModifyText("CPY");
        // CopyToFolder can throw; the destructor puts the mark back on that way out too.
        struct Restore {
            EditorContext& ctx;
            ~Restore() { ctx.showModifiedMark(); }
        } restore{m_ctx};
        CopyToFolder(path, choice.value);
        return;
    }
    case UploadRoad::Scp: {
        const auto argv = WinScpArguments(m_ctx.settings().value("Winscp"), m_ctx.settings().value("WinScpMod"),
                                          choice.value, path);
        m_ctx.showModifyText("SCP");
        std::string error;
        const bool started = m_host.startWindowed(argv, FolderWithSlash(path), &error);
        m_ctx.showModifiedMark();
        if (!started) m_ctx.prompts().error(error, "Failed to execute");
        return;
    }
    case UploadRoad::Ftp:
        startFtp(choice.value, path);
        return;
    }
}

void Upload::startFtp(const std::string& value, const std::string& path) {
    FtpJob job = ChooseFtpJob(m_ctx.settings(), value, path);
    m_ctx.showModifyText("FTP...");
    auto* transfer = new FtpTransfer(std::move(job), this);
    transfer->responseTimeoutSeconds = responseTimeoutSeconds;
    transfer->stallSeconds = stallSeconds;
    m_transfer = transfer;
    connect(transfer, &FtpTransfer::finished, this, [this, transfer](bool ok, const QString& error) {
        // Busy ends before the message, so a save from the message's own loop works.
        m_transfer = nullptr;
        // The transfer is still emitting this signal, so its deletion has to wait for the event
        // loop.
        transfer->deleteLater();
        emit ftpBusyChanged(false);
        m_ctx.showModifiedMark();
        if (!ok) m_ctx.prompts().message(error.toStdString(), "FTP error", platform::Buttons::Ok, {platform::Icon::Stop, std::nullopt});
        emit ftpFinished(ok);
    });
    // Sent before start(), so true comes ahead of false even if the transfer ends within start().
    emit ftpBusyChanged(true);
    transfer->start();
}

}  // namespace qelmora
