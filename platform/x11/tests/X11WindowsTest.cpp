/*
 * Tests the X11 window finder on windows that the tests create themselves. The fixture opens its
 * own display connection and Make maps a window with a chosen title and class, while the
 * X11Windows under test works over a second connection. One test checks that program and title
 * must match together, one follows a close request back to the window's owner, and the last calls
 * BelongsToProgram without needing a display.
 */
#include "X11Windows.h"

// gtest first: Xlib defines None and other macros that gtest uses as names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

namespace platform {
namespace {

// Windows of our own, standing for outside programs, on the test's X server.
class X11WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "run under xvfb-run";
    }
    void TearDown() override {
        if (display) XCloseDisplay(display);
    }
    Window Make(const char* title, const char* instance, const char* cls) {
        Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
        XStoreName(display, w, title);
        XClassHint hint{const_cast<char*>(instance), const_cast<char*>(cls)};
        XSetClassHint(display, w, &hint);
        Atom del = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, w, &del, 1);
        XMapWindow(display, w);
        // The finder asks over another connection, so the requests buffered here must have reached
        // the server before it looks.
        XSync(display, False);
        return w;
    }
    Display* display = nullptr;
};

TEST_F(X11WindowsTest, FindsOnlyWindowsOfTheProgram) {
    Window notes = Make("openMSX notes - editor", "mousepad", "Mousepad");
    Window emu = Make("openMSX 18.0 - C-BIOS MSX1", "openmsx", "openMSX");
    X11Windows x;
    ASSERT_TRUE(x.available());
    auto found = x.findProgramWindow("openmsx", "openMSX");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, emu);
    EXPECT_FALSE(x.findProgramWindow("openmsx", "blueMSX").has_value());
    // The program fits only the notes window and the title only the emulator's, so no single
    // window meets both conditions.
    EXPECT_FALSE(x.findProgramWindow("mousepad", "openMSX 18").has_value());
    EXPECT_FALSE(x.findProgramWindow("openmsx", "").has_value());
    XDestroyWindow(display, notes);
    XDestroyWindow(display, emu);
}

TEST_F(X11WindowsTest, CloseAsksTheWindowToClose) {
    Window emu = Make("blueMSX", "bluemsx.exe", "Wine");
    // Client messages are not chosen by an event mask, so the close request arrives even with none
    // selected.
    XSelectInput(display, emu, NoEventMask);
    X11Windows x;
    auto found = x.findProgramWindow("bluemsx", "blueMSX");
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(x.activate(found->id));
    EXPECT_TRUE(x.close(found->id));
    XEvent e;
    bool asked = false;
    // Bounded for a loaded machine: the request arrives when the server gets to it.
    for (int i = 0; i < 1500 && !asked; ++i) {
        while (XPending(display)) {
            XNextEvent(display, &e);
            if (e.type == ClientMessage &&
                Atom(e.xclient.data.l[0]) == XInternAtom(display, "WM_DELETE_WINDOW", False))
                asked = true;
        }
        // Each round sleeps 20 ms, so 1500 rounds wait about 30 seconds at most.
        if (!asked) usleep(20000);
    }
    EXPECT_TRUE(asked);
}

TEST(BelongsToProgramTest, ByClassOrProcess) {
    X11Window w;
    w.wmClass = "bluemsx.exe/Wine";
    EXPECT_TRUE(BelongsToProgram(w, "bluemsx"));
    EXPECT_FALSE(BelongsToProgram(w, "openmsx"));
    EXPECT_FALSE(BelongsToProgram(w, ""));
    X11Window self;
    // The test program's file name must contain "platform_x11"; at 12 characters it also fits the
    // 15 that Linux keeps in comm.
    self.pid = getpid();  // this test program's own name
    EXPECT_TRUE(BelongsToProgram(self, "platform_x11"));
    EXPECT_FALSE(BelongsToProgram(self, "openmsx"));
}

}  // namespace
}  // namespace platform
