// File > FTP save: saves the current document when it is modified, then puts it
// somewhere else by the road its directives choose (UploadRoads.h). While a road works
// the main window's modified-mark item shows "CPY", "SCP" or "FTP..."; afterwards it
// shows the mark of whatever tab is current by then.
//
// The FTP road runs in the background (FtpTransfer): the editor stays usable, and a
// second FTP save meanwhile gets "FTP now". The job is copied when it starts, so
// editing, saving or closing the tab meanwhile changes nothing of it. It always ends:
// by the server's answer, a time-out, no progress for stallSeconds, the user's cancel
// (cancelFtp(): File > Cancel FTP, Esc) with a message, or the editor's closing
// (abort(), silently).
#pragma once

#include "CommandHost.h"
#include "EditorContext.h"
#include "FtpTransfer.h"

#include <QObject>
#include <QPointer>

namespace qelmora {

class Upload : public QObject {
    Q_OBJECT
public:
    Upload(EditorContext& ctx, CommandHost& host, QObject* parent = nullptr);
    ~Upload() override;

    // Response timeout and the longest time without progress of the FTP road, in
    // seconds; tests shorten them.
    int responseTimeoutSeconds = 30;
    int stallSeconds = 30;

    void saveFtp();
    bool ftpBusy() const { return m_transfer != nullptr; }
    void abort();
    void cancelFtp();

signals:
    // An FTP transfer has started (true) or ended (false).
    void ftpBusyChanged(bool busy);
    // The FTP road has ended (after its message, if any).
    void ftpFinished(bool ok);

private:
    void startFtp(const std::string& value, const std::string& path);

    EditorContext& m_ctx;
    CommandHost& m_host;
    QPointer<FtpTransfer> m_transfer;
};

}  // namespace qelmora
