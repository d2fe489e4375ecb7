#include "ShellLink.h"

#include "AtomicFile.h"
#include "Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace dorvane {
namespace {

namespace fs = std::filesystem;

class ShellLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("dorvane_lnk_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// lnkinfo prints "\tName\t\t\t: value" lines; the value of the first line that starts
// with the label.
std::string Field(const std::string& out, const std::string& label) {
    size_t at = out.find("\t" + label);
    if (at == std::string::npos) return "<missing>";
    size_t colon = out.find(": ", at);
    size_t end = out.find('\n', colon);
    return out.substr(colon + 2, end - colon - 2);
}

TEST_F(ShellLinkTest, LinksWeWriteAreReadBackByLnkinfoAndByUs) {
    struct Row {
        const char* name;
        ShellLink link;
    } rows[] = {
        {"plain", {"/home/me/data/report.txt", "/home/me/data", "--view \"x y\"", "/usr/share/icons/a.ico", 3, 3, 0x0374}},
        {"utf8", {"/home/me/日本語 ファイル.bas", "/home/me", "", "", 0, 7, 0}},
        {"bare", {"/bin/true", "", "", "", 0, 1, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::string path = (dir / (std::string(r.name) + ".lnk")).string();
        ASSERT_TRUE(WriteShellLinkFile(path, r.link));
        auto run = platform::RunCaptured({"lnkinfo", path}, dir);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Field(run.output, "Local path"), r.link.target) << run.output;
        // lnkinfo 20181227 prints the show command and hot key as 0 whatever the file
        // holds (checked with xxd), so those two are checked by our own reader only.
        auto expectField = [&](const std::string& value, const char* label) {
            if (value.empty()) return;
            EXPECT_EQ(Field(run.output, label), value) << run.output;
        };
        expectField(r.link.workDir, "Working directory");
        expectField(r.link.arguments, "Command line arguments");
        expectField(r.link.iconPath, "Icon location");
        EXPECT_EQ(Field(run.output, "Icon index"), std::to_string(r.link.iconIndex));

        std::string error;
        auto back = ReadShellLinkFile(path, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->target, r.link.target);
        EXPECT_EQ(back->workDir, r.link.workDir);
        EXPECT_EQ(back->arguments, r.link.arguments);
        EXPECT_EQ(back->iconPath, r.link.iconPath);
        EXPECT_EQ(back->iconIndex, r.link.iconIndex);
        EXPECT_EQ(back->showCommand, r.link.showCommand);
        EXPECT_EQ(back->hotKey, r.link.hotKey);
    }
}

// A target that is not UTF-8 reads back as its bytes (the ANSI path), while lnkinfo and
// Windows read the Unicode path as the name's Shift_JIS text; bytes that are neither
// have no text that leads back to them, and the link is refused with a message.
TEST_F(ShellLinkTest, ATargetThatIsNotUtf8ReadsBackAsItsBytesOrIsRefused) {
    struct Row {
        const char* name;
        std::string target;
        const char* unicode;  // what lnkinfo reads; null: refused
    } rows[] = {
        {"Shift_JIS", "/tmp/sjis_\x93\xfa\x96\x7b.txt", "/tmp/sjis_日本.txt"},
        {"half-width kana", "/tmp/\xB6\xC5.bas", "/tmp/ｶﾅ.bas"},
        {"a byte that is neither", "/tmp/latin\xE9.txt", nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = (dir / (std::string(r.name) + ".lnk")).string();
        std::string error;
        const bool written = WriteShellLinkFile(path, {r.target, "", "", "", 0, 1, 0}, &error);
        if (!r.unicode) {
            EXPECT_FALSE(written);
            EXPECT_EQ(error, "Cannot make a link to /tmp/latin\\xE9.txt: the name is neither UTF-8 nor Shift_JIS, "
                             "and a link names its target as text");
            EXPECT_FALSE(fs::exists(path));
            continue;
        }
        ASSERT_TRUE(written) << error;
        auto run = platform::RunCaptured({"lnkinfo", path}, dir);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Field(run.output, "Local path"), r.unicode) << run.output;
        auto back = ReadShellLinkFile(path, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->target, r.target);
    }
}

// A link as a Japanese Windows writes it when nothing forces Unicode: the path in the
// LinkInfo's ANSI field and the arguments as ANSI string data, both CP932.
std::string AnsiOnlyLink(const std::string& path, const std::string& arguments) {
    auto u16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    auto u32 = [&](uint32_t v) { return u16(uint16_t(v)) + u16(uint16_t(v >> 16)); };
    std::string header = u32(0x4C) + std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16) +
                         u32(0x2 | 0x20) +  // HasLinkInfo, HasArguments; not IsUnicode
                         std::string(76 - 24, '\0');
    header.replace(60, 4, u32(1));  // ShowCommand normal
    const std::string volume = u32(0x11) + u32(3) + u32(0x1234) + u32(0x10) + std::string(1, '\0');
    const uint32_t base = 0x1C + uint32_t(volume.size());
    const uint32_t suffix = base + uint32_t(path.size()) + 1;
    const std::string body = volume + path + std::string(1, '\0') + std::string(1, '\0');
    const std::string info = u32(0x1C + uint32_t(body.size())) + u32(0x1C) + u32(1) + u32(0x1C) + u32(base) + u32(0) +
                             u32(suffix) + body;
    return header + info + u16(uint16_t(arguments.size())) + arguments + u32(0);
}

std::string Iconv(const std::string& cp932, const std::filesystem::path& scratch) {
    platform::WriteFileAtomic(scratch, cp932);
    auto r = platform::RunCaptured({"iconv", "-f", "CP932", "-t", "UTF-8", scratch.string()}, {});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

TEST_F(ShellLinkTest, AnsiOnlyLinksAreReadAsCp932) {
    // 音楽\ﾃｽﾄ①㈱表.txt: kanji, half-width katakana, NEC symbols, and 表 (0x95 0x5C),
    // whose second byte is a backslash.
    const std::string path = "C:\\\x89\xB9\x8A\x79\\\xC3\xBD\xC4\x87\x40\x87\x8A\x95\x5C.txt";
    const std::string arguments = "/open \x95\x5C \x8E\x9A";
    auto link = ParseShellLink(AnsiOnlyLink(path, arguments));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->target, "C:\\音楽\\ﾃｽﾄ①㈱表.txt");
    EXPECT_EQ(link->target, Iconv(path, dir / "path.txt"));
    EXPECT_EQ(link->arguments, Iconv(arguments, dir / "args.txt"));
}

TEST_F(ShellLinkTest, AHugeFileNamedLikeALinkIsRefusedAtOnce) {
    const fs::path huge = dir / "huge.lnk";
    platform::WriteFileAtomic(huge, "");
    fs::resize_file(huge, uint64_t(2) << 30);  // sparse: 2 GB that take no room
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    EXPECT_FALSE(ReadShellLinkFile(huge.string(), &error));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_NE(error.find(huge.string() + ": 2147483648 bytes is too big for a link file"), std::string::npos) << error;
    // One a little past the limit is refused too; one at the limit is read (and found
    // to be no link).
    fs::resize_file(huge, kMaxShellLinkBytes + 1);
    EXPECT_FALSE(ReadShellLinkFile(huge.string(), &error));
    EXPECT_NE(error.find("too big"), std::string::npos) << error;
    fs::resize_file(huge, kMaxShellLinkBytes);
    EXPECT_FALSE(ReadShellLinkFile(huge.string(), &error));
    EXPECT_EQ(error.find("too big"), std::string::npos) << error;
}

TEST_F(ShellLinkTest, NeverReplacesAnExistingFile) {
    std::string path = (dir / "a.txt.lnk").string();
    ASSERT_TRUE(WriteShellLinkFile(path, {"/x", "", "", "", 0, 1, 0}));
    std::string error;
    EXPECT_FALSE(WriteShellLinkFile(path, {"/y", "", "", "", 0, 1, 0}, &error));
    EXPECT_NE(error.find("exists"), std::string::npos);
    EXPECT_EQ(ReadShellLinkFile(path)->target, "/x");
}

TEST(ShellLinkStateTest, WindowStateAndHotKey) {
    ShellLink l;
    l.showCommand = 1;  // SW_SHOWNORMAL reads as Normal ...
    EXPECT_EQ(l.wndState(), WndState::Normal);
    l.setWndState(l.wndState());  // ... and is written back as SW_SHOW
    EXPECT_EQ(l.showCommand, 5u);
    l.setWndState(WndState::Maximize);
    EXPECT_EQ(l.showCommand, 3u);
    l.target = "/x";
    l.hotKey = 0x0300;  // modifiers without a key are written as no hot key
    auto back = ParseShellLink(MakeShellLinkBytes(l).value());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->hotKey, 0);
}

TEST(ShellLinkDamageTest, DamagedFilesAreRefusedWithoutReadingPastTheEnd) {
    const std::string good = MakeShellLinkBytes({"/home/me/a.txt", "/home/me", "-x", "/i.ico", 1, 1, 0}).value();
    auto patched = [&](size_t at, uint32_t v) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    struct Row {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"header only, cut", good.substr(0, 40)},
        {"bad header size", patched(0, 0x4D)},
        {"link info cut", good.substr(0, 0x4C + 10)},
        {"link info size huge", patched(0x4C, 0x7FFFFFFF)},
        {"link info size tiny", patched(0x4C, 4)},
        {"path offset outside", patched(0x4C + 28, 0xFFFF)},
        {"unterminated path", good.substr(0, 0x4C + 0x24 + 0x11 + 5)},
        {"strings cut", good.substr(0, good.size() - 8)},
        {"id list claims too much", [&] { std::string b = patched(20, 0x1 | 0x2 | 0x80); b.insert(0x4C, "\xff\xff", 2); return b; }()},
        {"every flag, nothing after", patched(20, 0xFF).substr(0, 0x4C)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::string error;
        EXPECT_FALSE(ParseShellLink(r.bytes, &error));
        EXPECT_FALSE(error.empty());
    }
    // Every prefix of a good link is read safely (the sanitizer build watches this).
    for (size_t n = 0; n < good.size(); ++n) ParseShellLink(good.substr(0, n));
    EXPECT_TRUE(ParseShellLink(good));
}

}  // namespace
}  // namespace dorvane
