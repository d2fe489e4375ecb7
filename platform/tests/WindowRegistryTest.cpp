#include "AtomicFile.h"
#include "Process.h"
#include "TestDir.h"
#include "WindowRegistry.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    TestDir dir;
    WindowRegistry registry{dir.path()};
};

std::optional<WindowInfo> WaitForWindow(const WindowRegistry& reg, const std::string& cls, const std::string& caption) {
    for (int i = 0; i < 500; ++i) {
        if (auto w = reg.FindWindow(cls, caption)) return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

}  // namespace

TEST_F(RegistryTest, TwoProcessesHandOverADroppedFileBlock) {
    CapturedProcess peer;
    auto out = dir / "received";
    ASSERT_TRUE(peer.start({REGISTRY_PEER, dir.path().string(), "TFrmQel1", "Qelmora", out.string()}, "/"));
    auto w = WaitForWindow(registry, "TFrmQel1", "Qelmora");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->pid, peer.pid());

    const std::vector<std::string> names = {"/home/u/my game.bas", "/tmp/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.mus",
                                            "x;%g\"q"};
    HGLOBAL block = NewDropFileMem();
    for (const auto& n : names) block = AddDropFileMem(block, n);
    ASSERT_TRUE(registry.PostDropFiles(*w, block));

    std::string log;
    while (peer.poll(log, 50)) {
    }
    EXPECT_EQ(peer.exitCode(), 0) << log;
    std::string expected;
    for (const auto& n : names) expected += n + '\0';
    EXPECT_EQ(*ReadFileBytes(out), expected);
    // The peer's entry went with it.
    EXPECT_FALSE(registry.FindWindow("TFrmQel1", "Qelmora"));
}

TEST_F(RegistryTest, FinderMatchesCaptionTextMostRecentlyActivatedFirst) {
    WindowEndpoint console(registry, "TFrmCmd", "Console_1");
    WindowEndpoint other(registry, "TFrmCmd", "Console_2 (build)");
    other.markActivated();
    EXPECT_EQ(registry.FindWindowByCaptionText("Console_")->id, other.info().id);
    console.markActivated();
    EXPECT_EQ(registry.FindWindowByCaptionText("Console_")->id, console.info().id);
    EXPECT_EQ(registry.FindWindowByCaptionText("(build)")->id, other.info().id);
    EXPECT_FALSE(registry.FindWindowByCaptionText("console_"));  // case counts
    EXPECT_FALSE(registry.FindWindowByCaptionText(""));

    EXPECT_TRUE(registry.FindWindow("", "Console_1"));
    EXPECT_FALSE(registry.FindWindow("TFrmCmd", "Console_"));
    console.setCaption("renamed");
    EXPECT_TRUE(registry.FindWindow("TFrmCmd", "renamed"));
}

TEST_F(RegistryTest, CloseKeyAndRaiseArrive) {
    WindowEndpoint target(registry, "TDiskExplorer", "DiskExplorer");
    auto w = registry.FindWindow("TDiskExplorer", "DiskExplorer");
    ASSERT_TRUE(w);
    EXPECT_TRUE(registry.PostKey(*w, 'Y'));
    EXPECT_TRUE(registry.BringToFront(*w));
    EXPECT_TRUE(registry.PostClose(*w));
    auto messages = target.receive();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].kind, WindowMessageKind::Key);
    EXPECT_EQ(messages[0].key, 'Y');
    EXPECT_EQ(messages[1].kind, WindowMessageKind::Raise);
    EXPECT_EQ(messages[2].kind, WindowMessageKind::Close);
    EXPECT_TRUE(target.receive().empty());
}

TEST_F(RegistryTest, EntriesOfDeadProgramsAreCleanedUp) {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    WriteFileAtomic(dir / "dead-1.win", "class=TFrmQel1\r\ncaption=Qelmora\r\npid=" + std::to_string(child) +
                                            "\r\nactivated=99999999999999\r\n");
    WriteFileAtomic(dir / "dead-1.sock", "");
    // A live pid whose socket is gone (crashed after a fork) is stale too.
    WriteFileAtomic(dir / "nosock-1.win", "class=X\r\ncaption=Qelmora\r\npid=" + std::to_string(getpid()) + "\r\n");
    WriteFileAtomic(dir / "garbage.win", "\x01\x02 not an entry");

    EXPECT_FALSE(registry.FindWindow("TFrmQel1", "Qelmora"));
    EXPECT_FALSE(std::filesystem::exists(dir / "dead-1.win"));
    EXPECT_FALSE(std::filesystem::exists(dir / "dead-1.sock"));
    EXPECT_FALSE(std::filesystem::exists(dir / "nosock-1.win"));
}

TEST_F(RegistryTest, MalformedMessagesAreDropped) {
    WindowEndpoint target(registry, "T", "target");
    auto send = [&](const std::string& bytes) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, target.info().socketPath.c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
    };
    send("junk");
    send(std::string("MSXW\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 12));       // drop list claiming 4 GB
    send(std::string("MSXW\x02\x00\x00\x00\x04\x00\x00\x00\x59", 13));   // key cut short
    send(std::string("MSXW\x09\x00\x00\x00\x00\x00\x00\x00", 12));       // unknown kind
    EXPECT_TRUE(target.receive().empty());
}

TEST_F(RegistryTest, PeersOfAnotherUserAreRefused) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    WindowEndpoint target(registry, "T", "target");
    // Let the other user reach the socket, so only the peer check stands in the way.
    chmod(dir.path().c_str(), 0711);
    chmod(target.info().socketPath.c_str(), 0777);
    pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        WindowRegistry other(dir.path());
        WindowInfo w = target.info();
        _exit(other.PostClose(w) ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(target.receive().empty());
}

TEST(RegistryFolder, RefusesAFolderOpenToOthers) {
    TestDir dir;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    auto made = WindowRegistry::DefaultDir();
    struct stat st{};
    stat(made.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    chmod(made.c_str(), 0777);
    EXPECT_THROW(WindowRegistry::DefaultDir(), std::runtime_error);
    if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
}
