#include "X11Windows.h"

#include "TextUtil.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace platform {

namespace {

Display* D(void* p) { return static_cast<Display*>(p); }

// A window that vanished between listing and asking raises BadWindow; that is no error
// for a finder, so errors are ignored rather than ending the program.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::vector<unsigned long> WindowListProperty(Display* d, Window w, const char* name) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1 << 16, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        auto* ids = reinterpret_cast<unsigned long*>(data);
        out.assign(ids, ids + count);
    }
    if (data) XFree(data);
    return out;
}

std::string TextProperty(Display* d, Window w, const char* name, Atom type) {
    Atom actual;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, type, &actual, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        out.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return out;
}

X11Window Describe(Display* d, Window w) {
    X11Window info;
    info.id = w;
    info.title = TextProperty(d, w, "_NET_WM_NAME", XInternAtom(d, "UTF8_STRING", False));
    if (info.title.empty()) info.title = TextProperty(d, w, "WM_NAME", XA_STRING);
    XClassHint hint{};
    if (XGetClassHint(d, w, &hint)) {
        info.wmClass = std::string(hint.res_name ? hint.res_name : "") + "/" + (hint.res_class ? hint.res_class : "");
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
    }
    auto pid = WindowListProperty(d, w, "_NET_WM_PID");
    if (!pid.empty()) info.pid = pid_t(pid[0]);
    return info;
}

bool HasTitleOrClass(Display* d, Window w) {
    const X11Window info = Describe(d, w);
    return !info.title.empty() || !info.wmClass.empty();
}

// Under a reparenting window manager without a client list, the client is a child of
// the frame; take the first descendant that says who it is.
std::optional<Window> ClientOf(Display* d, Window w, int depth = 0) {
    if (HasTitleOrClass(d, w)) return w;
    if (depth > 2) return std::nullopt;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = ClientOf(d, children[i], depth + 1);
    }
    if (children) XFree(children);
    return found;
}

bool SendRootMessage(Display* d, Window w, const char* name, long a0, long a1 = 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, name, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = a0;
    e.xclient.data.l[1] = a1;
    return XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e) != 0;
}

bool WindowManagerSupports(Display* d, const char* name) {
    const Atom wanted = XInternAtom(d, name, False);
    for (unsigned long a : WindowListProperty(d, DefaultRootWindow(d), "_NET_SUPPORTED"))
        if (a == wanted) return true;
    return false;
}

std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

bool BelongsToProgram(const X11Window& window, const std::string& program) {
    if (program.empty()) return false;
    const std::string wanted = ToLowerAscii(program);
    if (ToLowerAscii(window.wmClass).find(wanted) != std::string::npos) return true;
    if (window.pid <= 0) return false;
    const std::string proc = "/proc/" + std::to_string(window.pid);
    if (ToLowerAscii(ReadFirstLine(proc + "/comm")).find(wanted) != std::string::npos) return true;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink(proc + "/exe", ec);
    return !ec && ToLowerAscii(exe.filename().string()).find(wanted) != std::string::npos;
}

X11Windows::X11Windows() {
    XSetErrorHandler(IgnoreErrors);
    m_display = XOpenDisplay(nullptr);
}

X11Windows::~X11Windows() {
    if (m_display) XCloseDisplay(D(m_display));
}

std::vector<X11Window> X11Windows::list() {
    std::vector<X11Window> out;
    if (!m_display) return out;
    Display* d = D(m_display);
    const Window root = DefaultRootWindow(d);
    // Stacking order is bottom to top; the finder wants the topmost first.
    auto ids = WindowListProperty(d, root, "_NET_CLIENT_LIST_STACKING");
    if (ids.empty()) ids = WindowListProperty(d, root, "_NET_CLIENT_LIST");
    if (ids.empty()) {
        Window r, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(d, root, &r, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i)
                if (auto client = ClientOf(d, children[i])) ids.push_back(*client);
        }
        if (children) XFree(children);
    }
    std::reverse(ids.begin(), ids.end());
    for (unsigned long id : ids) out.push_back(Describe(d, id));
    return out;
}

std::optional<X11Window> X11Windows::findProgramWindow(const std::string& program, const std::string& captionText) {
    if (captionText.empty()) return std::nullopt;
    for (auto& w : list())
        if (w.title.substr(0, 255).find(captionText) != std::string::npos && BelongsToProgram(w, program)) return w;
    return std::nullopt;
}

bool X11Windows::activate(unsigned long id) {
    if (!m_display) return false;
    Display* d = D(m_display);
    if (WindowManagerSupports(d, "_NET_ACTIVE_WINDOW")) {
        SendRootMessage(d, id, "_NET_ACTIVE_WINDOW", 2 /* from a pager: honoured as the user's wish */, CurrentTime);
    } else {
        XMapRaised(d, id);
        XSetInputFocus(d, id, RevertToParent, CurrentTime);
    }
    XFlush(d);
    return true;
}

bool X11Windows::close(unsigned long id) {
    if (!m_display) return false;
    Display* d = D(m_display);
    if (WindowManagerSupports(d, "_NET_CLOSE_WINDOW")) {
        SendRootMessage(d, id, "_NET_CLOSE_WINDOW", CurrentTime, 2);
    } else {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = id;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, id, False, NoEventMask, &e);
    }
    XFlush(d);
    return true;
}

}  // namespace platform
