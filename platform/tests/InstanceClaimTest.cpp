/*
 * Checks that starting a program twice on one display leaves one window, while two displays get
 * one each. A display key selects a WindowRegistry, and the registry selects the lock path;
 * whoever takes the lock becomes the window, and a later start hands its file names over once the
 * window is registered. The race is run with real processes of INSTANCE_PEER, which share a folder
 * with the test and report the names they hold through a file.
 */
#include "InstanceClaim.h"

#include "AtomicFile.h"
#include "Process.h"
#include "TestDir.h"

#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// The names a peer wrote, NUL-separated, as one readable text: "A|B".
std::string Held(const std::filesystem::path& file) {
    // No file yet reads as empty text. Each name ends in a NUL, so A NUL B NUL becomes A|B| and
    // the last bar is dropped.
    std::string text = ReadFileBytes(file).value_or("");
    for (char& c : text)
        if (c == '\0') c = '|';
    if (!text.empty()) text.pop_back();
    return text;
}

// Waits for the process to end and returns its exit code.
int Finish(CapturedProcess& peer) {
    std::string log;
    // poll has to run until it returns false, because the exit code is read only after that.
    while (peer.poll(log, 50)) {
    }
    return peer.exitCode();
}

}  // namespace

TEST(InstanceClaimTest, DisplayKeysNameOneDisplayOneWay) {
    struct Row {
        const char* name;
        const char* x11;
        const char* wayland;
        const char* key;
    };
    const Row rows[] = {
        {"a local display", ":0", nullptr, "x11::0"},
        {"its screen number is the same display", ":0.1", nullptr, "x11::0"},
        {"the unix host is the local one", "unix:0", nullptr, "x11::0"},
        {"another display", ":99", nullptr, "x11::99"},
        {"a forwarded display keeps its host", "localhost:10.0", nullptr, "x11:localhost:10"},
        {"X wins over Wayland", ":1", "wayland-0", "x11::1"},
        {"Wayland alone", "", "wayland-1", "wayland:wayland-1"},
        {"no display", nullptr, nullptr, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The screen suffix is cut, so :0.1 gives x11::0, and an empty X display counts as none.
        EXPECT_EQ(DisplayKey(row.x11, row.wayland), row.key);
    }
}

TEST(InstanceClaimTest, AWindowOnAnotherDisplayIsNeitherFoundNorGivenFiles) {
    TestDir dir;
    WindowRegistry here(dir.path(), "x11::0"), there(dir.path(), "x11::99");
    WindowEndpoint window(here, "TFrmQel1", "Qelmora");
    EXPECT_TRUE(here.FindWindow("TFrmQel1", "Qelmora"));
    EXPECT_FALSE(there.FindWindow("TFrmQel1", "Qelmora"));
    EXPECT_FALSE(HandOverToWindow(there, "TFrmQel1", "Qelmora", {"/tmp/C.bas"}));
    EXPECT_TRUE(window.receive().empty());
    // Each display has its own lock, so the start on the other one becomes its window.
    EXPECT_NE(InstanceLockPath(here, "TFrmQel1"), InstanceLockPath(there, "TFrmQel1"));
    auto lockHere = InstanceLock::TryTake(InstanceLockPath(here, "TFrmQel1"));
    auto lockThere = InstanceLock::TryTake(InstanceLockPath(there, "TFrmQel1"));
    EXPECT_TRUE(lockHere && lockThere);
    // The lock also holds against a second attempt from the same process while lockHere lives.
    EXPECT_FALSE(InstanceLock::TryTake(InstanceLockPath(here, "TFrmQel1")));
}

TEST(InstanceClaimTest, TwoStartsFiftyMillisecondsApart) {
    struct Row {
        const char* name;
        const char* secondDisplay;
        bool oneWindow;
    };
    const Row rows[] = {
        {"on one display: one window, holding both files", "x11::0", true},
        {"on two displays: a window on each, with its own file", "x11::99", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDir dir;
        const auto outA = dir / "a.held", outB = dir / "b.held";
        // A window that takes 300 ms to build, as the editor's takes about 200.
        CapturedProcess first, second;
        ASSERT_TRUE(first.start({INSTANCE_PEER, dir.path().string(), "x11::0", "300", outA.string(), "/w/A.bas"}, "/"));
        std::this_thread::sleep_for(50ms);
        // 50 ms into a 300 ms build the first peer normally has the lock but no window yet, which
        // is the gap under test.
        ASSERT_TRUE(second.start(
            {INSTANCE_PEER, dir.path().string(), row.secondDisplay, "300", outB.string(), "/w/B.bas"}, "/"));
        if (row.oneWindow) {
            // 50 ms is no promise of order on a loaded machine: either start may win,
            // as long as there is one window and it holds both files.
            std::string held;
            // At most 250 x 20 ms = 5 s of sleeping. Only one window writes its file, so joining
            // both texts gives its names; two windows with a name each would yield no bar and
            // fail.
            for (int i = 0; i < 250 && held.find('|') == std::string::npos; ++i) {
                std::this_thread::sleep_for(20ms);
                held = Held(outA) + Held(outB);
            }
            EXPECT_TRUE(held == "/w/A.bas|/w/B.bas" || held == "/w/B.bas|/w/A.bas") << held;
            EXPECT_NE(std::filesystem::exists(outA), std::filesystem::exists(outB));
        } else {
            for (int i = 0; i < 250 && (Held(outA).empty() || Held(outB).empty()); ++i)
                std::this_thread::sleep_for(20ms);
            EXPECT_EQ(Held(outA), "/w/A.bas");
            EXPECT_EQ(Held(outB), "/w/B.bas");
        }
        // A peer leaves its loop with 0 only when told to close, so the windows are closed before
        // Finish; a display without a window is skipped.
        for (const char* display : {"x11::0", "x11::99"}) {
            WindowRegistry registry(dir.path(), display);
            if (auto w = registry.FindWindow("TPeer", "peer")) registry.PostClose(*w);
        }
        const int codes[] = {Finish(first), Finish(second)};
        if (row.oneWindow)
            EXPECT_TRUE((codes[0] == 0 && codes[1] == 10) || (codes[0] == 10 && codes[1] == 0))
                << codes[0] << " " << codes[1];
        else
            EXPECT_TRUE(codes[0] == 0 && codes[1] == 0) << codes[0] << " " << codes[1];
    }
}

TEST(InstanceClaimTest, AStartWaitingForAWinnerThatEndsWithoutAWindowTakesOver) {
    TestDir dir;
    WindowRegistry registry(dir.path(), "x11::0");
    auto winner = InstanceLock::TryTake(InstanceLockPath(registry, "TFrmQel1"));
    ASSERT_TRUE(winner);
    auto waiting = std::async(std::launch::async, [&] {
        return ClaimInstance(registry, "TFrmQel1", "Qelmora", {"/w/B.bas"}, 10s);
    });
    // Still waiting after 200 ms shows that a held lock without a window neither ends the claim
    // nor gives it away.
    EXPECT_EQ(waiting.wait_for(200ms), std::future_status::timeout);
    winner.reset();  // its window could not be built
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
    InstanceClaim claim = waiting.get();
    EXPECT_FALSE(claim.handedOver);
    // The released lock passes to the waiting start, which must now build the window itself.
    EXPECT_TRUE(claim.lock);
}

TEST(InstanceClaimTest, ProgramsTheWindowStartedDoNotKeepItsLock) {
    TestDir dir;
    WindowRegistry registry(dir.path(), "x11::0");
    const auto file = InstanceLockPath(registry, "TFrmQel1");
    auto lock = InstanceLock::TryTake(file);
    ASSERT_TRUE(lock);
    CapturedProcess emulator;
    ASSERT_TRUE(emulator.start({"/bin/sleep", "5"}, "/"));
    lock.reset();  // the window has closed; the emulator it started runs on
    // A lock inherited by sleep would still be held here for up to 5 s.
    EXPECT_TRUE(InstanceLock::TryTake(file));
    emulator.terminate();
    Finish(emulator);
}
