// One FTP upload driven by libcurl's multi interface from a timer on the event loop,
// so the editor stays usable: log in, "CWD" to the remote folder (one command for the
// whole path), "TYPE I", "STOR" under the local file's name, "SITE CHMOD" when a mode
// is given, "QUIT". The password goes to curl on its own, never into the URL, and no
// log is kept. A server that accepts the connection and then says nothing ends the
// transfer after the response timeout; destroying the object ends it at once.
//
//   auto* t = new FtpTransfer(job, this);
//   connect(t, &FtpTransfer::finished, this, [](bool ok, const QString& error) { ... });
//   t->start();
#pragma once

#include "UploadRoads.h"

#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <cstdio>
#include <string>

namespace qelmora {

class FtpTransfer : public QObject {
    Q_OBJECT
public:
    FtpTransfer(FtpJob job, QObject* parent = nullptr);
    ~FtpTransfer() override;

    int connectTimeoutSeconds = 20;
    int responseTimeoutSeconds = 30;

    // Emits finished() later in every case, also when the transfer cannot start.
    void start();
    bool active() const { return m_timer.isActive(); }

    // The URL of the upload (without user or password), for tests.
    static std::string UploadUrl(const FtpJob& job);

signals:
    void finished(bool ok, const QString& error);

private:
    void step();
    void finish(bool ok, const std::string& error);
    void release();

    FtpJob m_job;
    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    curl_slist* m_postQuote = nullptr;
    std::FILE* m_file = nullptr;
    QTimer m_timer;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace qelmora
