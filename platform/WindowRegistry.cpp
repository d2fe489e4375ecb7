#include "WindowRegistry.h"

#include "AtomicFile.h"
#include "SettingsList.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr uint32_t kMagic = 0x5758534D;  // "MSXW"
constexpr size_t kMaxPayload = kMaxDropBlockSize + 64;

int64_t MonotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool ProcessAlive(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

bool FillAddress(const fs::path& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const std::string s = path.string();
    if (s.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
    return true;
}

bool ReadFully(int fd, uint8_t* buf, size_t n) {
    while (n > 0) {
        ssize_t got = read(fd, buf, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buf += got;
        n -= size_t(got);
    }
    return true;
}

bool WriteFully(int fd, const uint8_t* buf, size_t n) {
    while (n > 0) {
        ssize_t put = send(fd, buf, n, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        buf += put;
        n -= size_t(put);
    }
    return true;
}

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

void RemoveEntry(const fs::path& dir, const std::string& id) {
    std::error_code ec;
    fs::remove(dir / (id + ".win"), ec);
    fs::remove(dir / (id + ".sock"), ec);
}

}  // namespace

fs::path WindowRegistry::DefaultDir() {
    fs::path dir;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        dir = fs::path(runtime) / "msx-suite";
    else
        dir = fs::path("/tmp") / ("msx-suite-" + std::to_string(getuid()));
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot create the window registry " + dir.string() + ": " +
                                 std::strerror(errno));
    struct stat st{};
    // lstat: a link planted in /tmp by someone else must not redirect the registry.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0)
        throw std::runtime_error("the window registry " + dir.string() +
                                 " is not a private folder of this user");
    return dir;
}

std::string DisplayKey(const char* x11Display, const char* waylandDisplay) {
    if (x11Display && *x11Display) {
        const std::string text = x11Display;
        const size_t colon = text.rfind(':');
        if (colon == std::string::npos) return "x11:" + text;
        std::string host = text.substr(0, colon);
        if (host == "unix") host.clear();
        const std::string number = text.substr(colon + 1, text.find('.', colon + 1) - colon - 1);
        return "x11:" + host + ":" + number;
    }
    if (waylandDisplay && *waylandDisplay) return std::string("wayland:") + waylandDisplay;
    return "";
}

std::string WindowRegistry::CurrentDisplay() { return DisplayKey(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")); }

WindowRegistry::WindowRegistry(fs::path dir, std::string display) : m_dir(std::move(dir)), m_display(std::move(display)) {}

std::vector<WindowInfo> WindowRegistry::windows() const {
    std::vector<WindowInfo> result;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_dir, ec)) {
        if (entry.path().extension() != ".win") continue;
        SettingsList fields;
        if (!fields.load(entry.path())) continue;
        WindowInfo w;
        w.id = entry.path().stem().string();
        w.className = fields.value("class");
        w.caption = fields.value("caption");
        w.pid = pid_t(std::atol(fields.value("pid").c_str()));
        w.display = fields.value("display");
        w.activatedAt = std::atoll(fields.value("activated").c_str());
        w.socketPath = m_dir / (w.id + ".sock");
        if (!ProcessAlive(w.pid) || !fs::exists(w.socketPath)) {
            RemoveEntry(m_dir, w.id);
            continue;
        }
        if (w.display != m_display) continue;
        result.push_back(std::move(w));
    }
    std::sort(result.begin(), result.end(),
              [](const WindowInfo& a, const WindowInfo& b) { return a.activatedAt > b.activatedAt; });
    return result;
}

std::optional<WindowInfo> WindowRegistry::FindWindow(const std::string& className,
                                                     const std::string& caption) const {
    for (auto& w : windows())
        if ((className.empty() || w.className == className) && w.caption == caption) return w;
    return std::nullopt;
}

std::optional<WindowInfo> WindowRegistry::FindWindowByCaptionText(const std::string& text) const {
    if (text.empty()) return std::nullopt;
    for (auto& w : windows())
        if (w.caption.substr(0, 255).find(text) != std::string::npos) return w;
    return std::nullopt;
}

bool WindowRegistry::post(const WindowInfo& w, uint32_t kind, const std::vector<uint8_t>& payload) const {
    sockaddr_un addr{};
    if (!FillAddress(w.socketPath, addr)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        int err = errno;
        close(fd);
        if (err == ECONNREFUSED || err == ENOENT) RemoveEntry(m_dir, w.id);
        return false;
    }
    std::vector<uint8_t> msg;
    PutU32(msg, kMagic);
    PutU32(msg, kind);
    PutU32(msg, uint32_t(payload.size()));
    msg.insert(msg.end(), payload.begin(), payload.end());
    bool ok = WriteFully(fd, msg.data(), msg.size());
    close(fd);
    return ok;
}

bool WindowRegistry::PostDropFiles(const WindowInfo& w, HGLOBAL block) const {
    if (!block || !post(w, uint32_t(WindowMessageKind::DropFiles), BlockBytes(block))) return false;
    GlobalFree(block);
    return true;
}

bool WindowRegistry::PostClose(const WindowInfo& w) const {
    return post(w, uint32_t(WindowMessageKind::Close), {});
}

bool WindowRegistry::PostKey(const WindowInfo& w, int key) const {
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(key));
    return post(w, uint32_t(WindowMessageKind::Key), payload);
}

bool WindowRegistry::BringToFront(const WindowInfo& w) const {
    return post(w, uint32_t(WindowMessageKind::Raise), {});
}

WindowEndpoint::WindowEndpoint(const WindowRegistry& registry, std::string className, std::string caption)
    : m_dir(registry.dir()) {
    static std::atomic<int> counter{0};
    m_info.id = std::to_string(getpid()) + "-" + std::to_string(++counter);
    m_info.className = OneLine(std::move(className));
    m_info.caption = OneLine(std::move(caption));
    m_info.pid = getpid();
    m_info.display = registry.display();
    m_info.activatedAt = MonotonicNow();
    m_info.socketPath = m_dir / (m_info.id + ".sock");

    sockaddr_un addr{};
    if (!FillAddress(m_info.socketPath, addr))
        throw std::runtime_error("window registry path too long: " + m_info.socketPath.string());
    m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) throw std::system_error(errno, std::generic_category(), "socket");
    unlink(addr.sun_path);  // a dead process of ours may have had this pid
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listenFd, 16) != 0) {
        int err = errno;
        close(m_listenFd);
        throw std::system_error(err, std::generic_category(), "window socket " + m_info.socketPath.string());
    }
    writeEntry();
}

WindowEndpoint::~WindowEndpoint() {
    if (m_listenFd >= 0) close(m_listenFd);
    RemoveEntry(m_dir, m_info.id);
}

void WindowEndpoint::writeEntry() {
    SettingsList fields;
    fields.setValue("class", m_info.className);
    fields.setValue("caption", m_info.caption);
    fields.setValue("pid", std::to_string(m_info.pid));
    fields.setValue("display", m_info.display);
    fields.setValue("activated", std::to_string(m_info.activatedAt));
    try {
        WriteFileAtomic(m_dir / (m_info.id + ".win"), fields.text());
    } catch (const std::exception&) {
        // Without its entry the window is just not findable; it still works.
    }
}

void WindowEndpoint::setCaption(const std::string& caption) {
    m_info.caption = OneLine(caption);
    writeEntry();
}

void WindowEndpoint::markActivated() {
    m_info.activatedAt = MonotonicNow();
    writeEntry();
}

std::vector<WindowMessage> WindowEndpoint::receive() {
    std::vector<WindowMessage> messages;
    for (;;) {
        int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            break;
        }
        ucred cred{};
        socklen_t len = sizeof cred;
        bool trusted = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
        // A sender writes its whole message at once; a stalled one must not hang the window.
        timeval timeout{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        uint8_t header[12];
        if (trusted && ReadFully(fd, header, sizeof header) && GetU32(header) == kMagic) {
            uint32_t kind = GetU32(header + 4);
            uint32_t size = GetU32(header + 8);
            std::vector<uint8_t> payload(size <= kMaxPayload ? size : 0);
            if (size <= kMaxPayload && ReadFully(fd, payload.data(), size)) {
                switch (kind) {
                case uint32_t(WindowMessageKind::DropFiles):
                    if (HGLOBAL block = BlockFromBytes(payload))
                        messages.push_back({WindowMessageKind::DropFiles, block, 0});
                    break;
                case uint32_t(WindowMessageKind::Close):
                    messages.push_back({WindowMessageKind::Close, nullptr, 0});
                    break;
                case uint32_t(WindowMessageKind::Key):
                    if (size == 4) messages.push_back({WindowMessageKind::Key, nullptr, int(GetU32(payload.data()))});
                    break;
                case uint32_t(WindowMessageKind::Raise):
                    messages.push_back({WindowMessageKind::Raise, nullptr, 0});
                    break;
                default:
                    break;
                }
            }
        }
        close(fd);
    }
    return messages;
}

}  // namespace platform
