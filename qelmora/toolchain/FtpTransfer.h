// One FTP upload driven by libcurl's multi socket interface from the event loop: a
// notifier on each socket curl names and one timer for curl's own time-outs, so the
// editor stays usable and nothing polls while the transfer waits. (But for a slow
// heartbeat: curl sets no timer for its response time-out, and checks it only when it
// runs the transfer; once a second is enough.) Log in, "CWD" to the
// remote folder (one command for the whole path), "TYPE I", "STOR" under the local
// file's name, "SITE CHMOD" when a mode is given, "QUIT". The password goes to curl on
// its own, never into the URL, and no log is kept.
//
// A transfer always ends: a server that accepts the connection and then says nothing
// ends it after the response timeout, one that stops taking the file's bytes after
// stallSeconds without progress; cancel() or destroying the object ends it at once.
// An error names the server and the file, with the server's last reply line.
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
#include <map>
#include <memory>
#include <string>

class QSocketNotifier;

namespace qelmora {

class FtpTransfer : public QObject {
    Q_OBJECT
public:
    FtpTransfer(FtpJob job, QObject* parent = nullptr);
    ~FtpTransfer() override;

    int connectTimeoutSeconds = 20;
    int responseTimeoutSeconds = 30;
    // No byte of progress for this long ends the transfer.
    int stallSeconds = 30;

    // Emits finished() later in every case, also when the transfer cannot start.
    void start();
    // Ends the transfer now; finished() follows with the word that it was cancelled.
    void cancel();
    bool active() const { return m_multi != nullptr; }

    // The URL of the upload (without user or password), for tests.
    static std::string UploadUrl(const FtpJob& job);

signals:
    void finished(bool ok, const QString& error);

private:
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };
    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long timeoutMs, void* self);
    static size_t onReply(char* data, size_t size, size_t count, void* self);
    void watch(curl_socket_t socket, int what);
    void act(curl_socket_t socket, int events);
    void finish(bool ok, const std::string& error);
    // "FTP upload of game.bas to host:21 <what>", with the server's last reply.
    std::string failure(const std::string& what) const;
    void release();

    FtpJob m_job;
    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    curl_slist* m_postQuote = nullptr;
    std::FILE* m_file = nullptr;
    std::map<curl_socket_t, Watch> m_watches;
    QTimer m_timeout;
    QTimer m_heartbeat;
    std::string m_lastReply;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace qelmora
