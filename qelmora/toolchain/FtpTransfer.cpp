/*
 * Runs one upload without blocking: curl decides what it waits for, and Qt's event loop does the
 * waiting. start() configures the handles; curl then names its sockets and its next time-out
 * through onSocket() and onTimer(), which set up notifiers and a timer. Their signals come back
 * through act(), the one place that runs curl and reads the result. A finished or cancelled
 * transfer goes through finish(), which frees everything before it emits the signal. A non-null
 * m_multi is what marks a transfer as active.
 */
#include "FtpTransfer.h"

#include <QSocketNotifier>

#include <filesystem>
#include <mutex>
#include <vector>

namespace qelmora {

namespace {

constexpr int kHeartbeatMs = 1000;

// A reply line is shown in a message box: a server could send anything.
constexpr size_t kReplyShown = 200;

// Takes the pointer by reference and nulls it, so a second call does nothing and watch() can fill
// the slot again. Disabling comes first because the object lives on until the event loop deletes
// it, and must not fire for a socket that curl may have closed.
void Discard(QSocketNotifier*& notifier) {
    if (!notifier) return;
    // It may be the one whose signal is being handled: it goes once that is over.
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}

// Every byte but the unreserved ones is escaped, so a name or folder can never change
// what the URL addresses; "/" separates the folder's parts.
std::string Escape(std::string_view text, bool keepSlash) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would be an invalid argument to isalnum and a negative
    // index into hex. A space (0x20) gives hex[2] and hex[0], so "%20".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || (keepSlash && c == '/')) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

FtpTransfer::FtpTransfer(FtpJob job, QObject* parent) : QObject(parent), m_job(std::move(job)) {
    // curl's global set-up has to be done before the first handle is made, and only once however
    // many transfers are created.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    connect(&m_heartbeat, &QTimer::timeout, this, [this] {
        // Each socket as if it had something: curl then runs the transfer and checks
        // its time-outs (a time-out call alone runs only transfers with a timer due).
        std::vector<curl_socket_t> sockets;
        // Copied first, because act() can lead curl into watch(), which adds or erases entries, or
        // into release(), which clears the map; either would break a loop over m_watches itself.
        for (const auto& entry : m_watches) sockets.push_back(entry.first);
        for (const curl_socket_t socket : sockets) act(socket, 0);
    });
}

FtpTransfer::~FtpTransfer() { release(); }

std::string FtpTransfer::UploadUrl(const FtpJob& job) {
    std::string dir = job.remoteDir;
    // An absolute folder keeps its leading "/" as "%2F": curl then sends "CWD /var/www".
    std::string url = "ftp://" + job.host + "/";
    if (dir.starts_with('/')) {
        url += "%2F";
        dir.erase(0, 1);
    }
    url += Escape(dir, true);
    if (!dir.empty() && !dir.ends_with('/')) url += '/';
    return url + Escape(std::filesystem::path(job.localFile).filename().string(), false);
}

void FtpTransfer::start() {
    // Reported from the event loop, so finished() never arrives inside start(). The timer is bound
    // to this object, so destroying it drops the report.
    auto fail = [this](const std::string& error) {
        QTimer::singleShot(0, this, [this, error] { finish(false, error); });
    };
    // The host enters the URL unescaped, so that "host:21" keeps its port; these characters would
    // end the host part or turn its beginning into a login.
    if (m_job.host.find_first_of("/@?# ") != std::string::npos) return fail("Bad host name: " + m_job.host);
    m_file = std::fopen(m_job.localFile.c_str(), "rb");
    if (!m_file) return fail("Cannot read " + m_job.localFile + " for the FTP upload to " + m_job.host);
    std::error_code ec;
    // With ec a failure does not throw. The size is then simply not given to curl, which sends
    // until the end of the file.
    const auto size = std::filesystem::file_size(m_job.localFile, ec);
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
    if (!m_easy || !m_multi) return fail(failure("could not start"));
    // curl copies the strings given as options, so temporaries will do. The file, the post-quote
    // list, the error buffer and this object are held by pointer and must outlive the easy handle.
    curl_easy_setopt(m_easy, CURLOPT_URL, UploadUrl(m_job).c_str());
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(m_easy, CURLOPT_USERNAME, m_job.user.c_str());
    curl_easy_setopt(m_easy, CURLOPT_PASSWORD, m_job.password.c_str());
    curl_easy_setopt(m_easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_easy, CURLOPT_READDATA, m_file);
    if (!ec) curl_easy_setopt(m_easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    curl_easy_setopt(m_easy, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(m_easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(m_easy, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(m_easy, CURLOPT_FTP_USE_EPRT, 0L);
    // Active mode: the data connection comes back to the address of the control one.
    if (!m_job.passive) curl_easy_setopt(m_easy, CURLOPT_FTPPORT, "-");
    if (!m_job.mode.empty()) {
        // Sent after the upload, when the connection is already in the remote folder, so the bare
        // file name is enough. Without a leading "*" on the command, a server's refusal makes the
        // whole transfer fail.
        const std::string chmod =
            "SITE CHMOD " + m_job.mode + " " + std::filesystem::path(m_job.localFile).filename().string();
        m_postQuote = curl_slist_append(nullptr, chmod.c_str());
        curl_easy_setopt(m_easy, CURLOPT_POSTQUOTE, m_postQuote);
    }
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, long(connectTimeoutSeconds));
    curl_easy_setopt(m_easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(responseTimeoutSeconds));
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    // Less than 1 byte per second over stallSeconds ends the transfer with the "Operation too
    // slow" text that act() looks for.
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, long(stallSeconds));
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &FtpTransfer::onReply);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    // The callbacks must be in place before the handle is added, since adding it already calls
    // onTimer().
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &FtpTransfer::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &FtpTransfer::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    // Adding the handle asks for a time-out of 0, which starts the transfer.
    curl_multi_add_handle(m_multi, m_easy);
    m_heartbeat.start(kHeartbeatMs);
}

void FtpTransfer::cancel() {
    // Before start() or after the end this does nothing. Otherwise finished() is emitted before
    // cancel() returns.
    if (active()) finish(false, failure("cancelled"));
}

std::string FtpTransfer::failure(const std::string& what) const {
    std::string text = "FTP upload of " + std::filesystem::path(m_job.localFile).filename().string() + " to " +
                       m_job.host + " " + what;
    if (!m_lastReply.empty()) text += "\nThe server's last reply: " + m_lastReply;
    return text;
}

size_t FtpTransfer::onReply(char* data, size_t size, size_t count, void* self) {
    // curl's data has no terminating zero, so the length has to be passed.
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (line.size() > kReplyShown) line = line.substr(0, kReplyShown) + "...";
    // Blank lines are skipped, so the last reply with text stays available to failure().
    if (!line.empty()) static_cast<FtpTransfer*>(self)->m_lastReply = line;
    // Any other number would make curl abort the transfer.
    return size * count;
}

int FtpTransfer::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    static_cast<FtpTransfer*>(self)->watch(socket, what);
    return 0;
}

int FtpTransfer::onTimer(CURLM*, long timeoutMs, void* self) {
    // curl may not be called back from here: the timer does it from the event loop.
    QTimer& timeout = static_cast<FtpTransfer*>(self)->m_timeout;
    // A negative value means that curl wants no time-out. Otherwise start() replaces the pending
    // one, capped at 2^30 ms so that it fits QTimer's int.
    if (timeoutMs < 0)
        timeout.stop();
    else
        timeout.start(int(std::min<long>(timeoutMs, 1L << 30)));
    return 0;
}

void FtpTransfer::watch(curl_socket_t socket, int what) {
    // A socket seen for the first time gets an entry with two null notifiers here.
    Watch& w = m_watches[socket];
    // CURL_POLL_REMOVE sets neither flag, so both notifiers are discarded below before the entry
    // is erased.
    const bool read = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool write = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    const auto follow = [this, socket](QSocketNotifier*& notifier, bool wanted, QSocketNotifier::Type type,
                                       int events) {
        if (!wanted) return Discard(notifier);
        if (notifier) return;
        // It has no parent, so Discard() alone sees to its deletion.
        notifier = new QSocketNotifier(socket, type);
        connect(notifier, &QSocketNotifier::activated, this, [this, socket, events] { act(socket, events); });
    };
    follow(w.read, read, QSocketNotifier::Read, CURL_CSELECT_IN);
    follow(w.write, write, QSocketNotifier::Write, CURL_CSELECT_OUT);
    if (what == CURL_POLL_REMOVE) m_watches.erase(socket);
}

void FtpTransfer::act(curl_socket_t socket, int events) {
    // Calls can still arrive after release(), such as the rest of the heartbeat's loop.
    if (!m_multi) return;
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Result and reason are copied out, because finish() frees the handles that msg belongs
        // to. For the same reason each finish() below returns at once.
        const CURLcode result = msg->data.result;
        if (result == CURLE_OK) return finish(true, {});
        const std::string reason = m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(result);
        // Other time-outs share this result code; only curl's text tells a stall from a connection
        // or reply that took too long.
        if (result == CURLE_OPERATION_TIMEDOUT && reason.starts_with("Operation too slow"))
            return finish(false, failure("stopped: nothing went through for " + std::to_string(stallSeconds) +
                                         " seconds"));
        return finish(false, failure("failed: " + reason));
    }
}

void FtpTransfer::finish(bool ok, const std::string& error) {
    // Comes before the signal, so that slots already find active() false.
    release();
    emit finished(ok, QString::fromStdString(error));
}

// Also runs from the destructor after finish(), hence the null checks and resets. The easy handle
// leaves the multi handle before either is cleaned up, and the list and file go last because the
// easy handle points to them.
void FtpTransfer::release() {
    m_timeout.stop();
    m_heartbeat.stop();
    if (m_multi && m_easy) curl_multi_remove_handle(m_multi, m_easy);
    for (auto& [socket, w] : m_watches) {
        Discard(w.read);
        Discard(w.write);
    }
    m_watches.clear();
    if (m_easy) curl_easy_cleanup(m_easy);
    if (m_multi) curl_multi_cleanup(m_multi);
    if (m_postQuote) curl_slist_free_all(m_postQuote);
    if (m_file) std::fclose(m_file);
    m_easy = nullptr;
    m_multi = nullptr;
    m_postQuote = nullptr;
    m_file = nullptr;
}

}  // namespace qelmora
