// The suite's stand-in for finding and messaging top-level windows across programs.
//
// Every top-level window of the suite registers in a per-user folder (under
// $XDG_RUNTIME_DIR, or a private folder in /tmp) with its class name, caption,
// process id and last activation time, and listens on a local socket of its own.
// Other programs find windows through the entries and post messages to the socket:
// a dropped-file block, a close request, a key press, a request to come to the front.
// Receivers accept messages only from peers of the same user. Entries of programs
// that died are removed when they are seen.
//
// One user may be logged in on two displays at once (locally and remotely) with one
// runtime folder: every entry carries the display its window is on, and a registry
// sees only the windows of its own display, so nothing goes to the other screen.
//
//   WindowRegistry reg;
//   if (auto w = reg.FindWindow("TFrmQel1", "Qelmora")) reg.BringToFront(*w);
#pragma once

#include "DropFileBlock.h"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct WindowInfo {
    std::string id;  // the entry's name in the registry folder
    std::string className;
    std::string caption;
    pid_t pid = 0;
    std::string display;  // DisplayKey of the screen the window is on
    int64_t activatedAt = 0;  // steady ordering stamp, larger is more recent
    std::filesystem::path socketPath;
};

enum class WindowMessageKind { DropFiles, Close, Key, Raise };

struct WindowMessage {
    WindowMessageKind kind;
    HGLOBAL block = nullptr;  // DropFiles: the receiver owns it and calls DragFinish
    int key = 0;              // Key: the character or key code pressed
};

class WindowRegistry {
public:
    // The per-user folder; created with mode 0700. Throws std::runtime_error when the
    // folder exists but belongs to someone else or is open to others.
    static std::filesystem::path DefaultDir();

    // The display this process puts its windows on, from $DISPLAY (else $WAYLAND_DISPLAY).
    static std::string CurrentDisplay();

    explicit WindowRegistry(std::filesystem::path dir = DefaultDir(), std::string display = CurrentDisplay());

    const std::filesystem::path& dir() const { return m_dir; }
    const std::string& display() const { return m_display; }

    // Live windows, most recently activated first; stale entries are removed.
    std::vector<WindowInfo> windows() const;
    // Class and exact caption; an empty class name matches any class.
    std::optional<WindowInfo> FindWindow(const std::string& className,
                                         const std::string& caption) const;
    // The most recently activated window whose caption contains text (case counts);
    // an empty text never matches.
    std::optional<WindowInfo> FindWindowByCaptionText(const std::string& text) const;

    // On success the block belongs to the receiver; on failure the caller still owns it.
    bool PostDropFiles(const WindowInfo& w, HGLOBAL block) const;
    bool PostClose(const WindowInfo& w) const;
    bool PostKey(const WindowInfo& w, int key) const;
    bool BringToFront(const WindowInfo& w) const;

private:
    bool post(const WindowInfo& w, uint32_t kind, const std::vector<uint8_t>& payload) const;
    std::filesystem::path m_dir;
    std::string m_display;
};

// One name for one display whatever way the variables spell it: ":0", ":0.1" and
// "unix:0" are the X display ":0" (a screen number is a part of it, not another
// display); without an X display, the Wayland one; "" without either.
std::string DisplayKey(const char* x11Display, const char* waylandDisplay);

// The receiving side: one per top-level window. Poll fd() (a QSocketNotifier does) and
// call receive() when it is readable.
class WindowEndpoint {
public:
    WindowEndpoint(const WindowRegistry& registry, std::string className, std::string caption);
    ~WindowEndpoint();
    WindowEndpoint(const WindowEndpoint&) = delete;
    WindowEndpoint& operator=(const WindowEndpoint&) = delete;

    int fd() const { return m_listenFd; }
    const WindowInfo& info() const { return m_info; }

    void setCaption(const std::string& caption);
    void markActivated();

    // Accepts pending connections and returns their messages; never blocks.
    std::vector<WindowMessage> receive();

private:
    void writeEntry();
    std::filesystem::path m_dir;
    WindowInfo m_info;
    int m_listenFd = -1;
};

}  // namespace platform
