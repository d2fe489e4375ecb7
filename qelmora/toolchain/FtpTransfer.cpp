#include "FtpTransfer.h"

#include <filesystem>
#include <mutex>

namespace qelmora {

namespace {

constexpr int kStepMs = 10;

// Every byte but the unreserved ones is escaped, so a name or folder can never change
// what the URL addresses; "/" separates the folder's parts.
std::string Escape(std::string_view text, bool keepSlash) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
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
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    connect(&m_timer, &QTimer::timeout, this, &FtpTransfer::step);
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
    auto fail = [this](const std::string& error) {
        QTimer::singleShot(0, this, [this, error] { finish(false, error); });
    };
    if (m_job.host.find_first_of("/@?# ") != std::string::npos) return fail("Bad host name: " + m_job.host);
    m_file = std::fopen(m_job.localFile.c_str(), "rb");
    if (!m_file) return fail("Cannot read " + m_job.localFile);
    std::error_code ec;
    const auto size = std::filesystem::file_size(m_job.localFile, ec);
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
    if (!m_easy || !m_multi) return fail("FTP could not start");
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
        const std::string chmod =
            "SITE CHMOD " + m_job.mode + " " + std::filesystem::path(m_job.localFile).filename().string();
        m_postQuote = curl_slist_append(nullptr, chmod.c_str());
        curl_easy_setopt(m_easy, CURLOPT_POSTQUOTE, m_postQuote);
    }
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, long(connectTimeoutSeconds));
    curl_easy_setopt(m_easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(responseTimeoutSeconds));
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_multi_add_handle(m_multi, m_easy);
    m_timer.start(kStepMs);
}

void FtpTransfer::step() {
    int running = 0;
    curl_multi_perform(m_multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const CURLcode result = msg->data.result;
        if (result == CURLE_OK) return finish(true, {});
        return finish(false, m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(result));
    }
}

void FtpTransfer::finish(bool ok, const std::string& error) {
    release();
    emit finished(ok, QString::fromStdString(error));
}

void FtpTransfer::release() {
    m_timer.stop();
    if (m_multi && m_easy) curl_multi_remove_handle(m_multi, m_easy);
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
