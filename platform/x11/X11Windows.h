// Windows of outside programs (openMSX, an emulator under Wine) under X11: found through
// the window manager's client list, raised and closed the way a pager does it.
//
// A window is found only as a window of the program asked for: its WM_CLASS or the
// process behind its _NET_WM_PID must name that program; a title alone never counts,
// so an editor showing a file called "openMSX notes" is left alone.
//
// Without a window manager (a bare Xvfb) the top-level windows are read from the root
// window's children, raising falls back to XRaiseWindow and closing to WM_DELETE_WINDOW.
// Without an X display the finder sees nothing.
//
//   platform::X11Windows x;
//   if (auto w = x.findProgramWindow("openmsx", "openMSX")) x.activate(w->id);
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct X11Window {
    unsigned long id = 0;
    std::string title;     // UTF-8
    std::string wmClass;   // instance and class, joined by "/"
    pid_t pid = 0;         // 0 when the window does not say
};

class X11Windows {
public:
    X11Windows();  // opens $DISPLAY
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    bool available() const { return m_display != nullptr; }

    // Top-level client windows, topmost first where the window manager tells the order.
    std::vector<X11Window> list();
    // The first window of `program` (lower-case name) whose title contains captionText.
    std::optional<X11Window> findProgramWindow(const std::string& program, const std::string& captionText);

    bool activate(unsigned long id);
    bool close(unsigned long id);

private:
    void* m_display = nullptr;  // Display*, kept out of this header
};

// Whether the window belongs to the program: its WM_CLASS, or the name of the process
// behind its pid (/proc/<pid>/comm and the file name of /proc/<pid>/exe), contains
// `program`, compared in lower case.
bool BelongsToProgram(const X11Window& window, const std::string& program);

}  // namespace platform
