// Opening files whose text is large, or which are large without a text: a disk image
// opens at once, a large text only when the user says so, and a long load runs under
// a progress dialog whose Cancel ends it.
#include "DocumentRead.h"
#include "LongLoad.h"
#include "TabsFixture.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qelmora;
using platform::Answer;
using namespace std::string_literals;

namespace {

// The bytes, then holes up to size: the file costs nothing on disk however large.
void WriteSparse(const std::string& path, const std::string& bytes, uint64_t size) {
    Write(path, bytes);
    std::filesystem::resize_file(path, size);
}

// Numbered lines of about `bytes` bytes in all, each ended by `end`.
std::string Lines(size_t bytes, const std::string& end) {
    std::string text;
    for (int n = 10; text.size() < bytes; n += 10) text += std::to_string(n) + " PRINT \"" + std::string(40, 'x') + "\"" + end;
    return text;
}

std::string WithLf(std::string text) {
    std::erase(text, '\r');
    return text;
}

std::string Utf16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

constexpr uint64_t kGiB = uint64_t(1) << 30;
constexpr size_t kPastFirstBlock = kOpenFirstBlock * 5 / 2;

}  // namespace

TEST(LongLoadTest, AGigabyteOfNulBytesOpensAtOnceAsAShortDocument) {
    Folder dir;
    WriteSparse(dir / "disk.dsk", "", kGiB);
    WriteSparse(dir / "prog.dsk", "10 PRINT\r\n", kGiB);
    Editor e(dir);
    e.tabs.openDocuments({dir / "disk.dsk", dir / "prog.dsk"}, true);
    EXPECT_TRUE(e.prompts.shown.empty());  // no size question: nothing large is read
    EXPECT_EQ(e.names(), "New0 ! disk.dsk ! prog.dsk");
    EXPECT_EQ(e.memo.text(), "10 PRINT\r\n");
    EXPECT_EQ(e.bar.tabToolTip(2).toStdString(),
              dir / "prog.dsk" +
                  "\nOnly 10 of 1073741824 bytes could be read when this file was opened (the text ends at a NUL byte).");
    e.tabs.SwitchTab(1, true);
    EXPECT_EQ(e.memo.text(), "");
    EXPECT_EQ(e.bar.tabToolTip(1).toStdString(),
              dir / "disk.dsk" +
                  "\nOnly 0 of 1073741824 bytes could be read when this file was opened (the text ends at a NUL byte).");
}

TEST(LongLoadTest, ALargeFileOpensOnlyWhenTheUserSaysSoAndTheQuestionNamesItsSize) {
    Folder dir;
    const std::string text = Lines(kPastFirstBlock, "\r\n");
    const uint64_t size = 40 << 20;
    WriteSparse(dir / "big.txt", text, size);
    struct Row {
        const char* name;
        std::deque<Answer> answers;
        std::string tabs;
    } rows[] = {
        {"No", {Answer::No}, "New0"},
        {"Enter: the default answer", {}, "New0"},
        {"Yes", {Answer::Yes}, "New0 ! big.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Editor e(dir);
        e.prompts.answers = row.answers;
        e.tabs.openDocument(dir / "big.txt", true);
        ASSERT_EQ(e.prompts.shown.size(), 1u);  // the question, and no failure message after it
        const auto& asked = e.prompts.shown[0];
        EXPECT_EQ(asked.text, dir / "big.txt" +
                                  "\nis 40 MB (41943040 bytes). Opening a file this large takes long and much memory. "
                                  "Open it?");
        EXPECT_EQ(asked.caption, "Open");
        EXPECT_EQ(asked.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(asked.style.defaultAnswer, Answer::No);
        EXPECT_EQ(e.names(), row.tabs);
        EXPECT_TRUE(e.memo.text() == (row.tabs == "New0" ? "" : text));
    }
}

// Below the question's size a text past the first block goes in piece by piece:
// the pieces join into the file's text, whatever its line ends and encoding.
TEST(LongLoadTest, ALongTextGoesInWholeWithItsLineEndsAndEncoding) {
    Folder dir;
    const std::string crlf = Lines(kPastFirstBlock, "\r\n");
    struct Row {
        const char* name;
        std::string file;
        std::string text;
        std::string encoding;
    } rows[] = {
        {"CR LF, ending in a line break", crlf, crlf, "SJIS"},
        {"LF, no break at the end", WithLf(crlf) + "END", crlf + "END", "SJIS"},
        {"an empty last line after a break", crlf + "\r\n", crlf + "\r\n", "SJIS"},
        {"UTF-16 with a mark", "\xFF\xFE"s + Utf16(crlf), crlf, "Unicode"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Write(dir / "long.txt", row.file);
        Editor e(dir);
        ASSERT_EQ(e.tabs.openDocument(dir / "long.txt", true), DocumentTabsController::OpenOutcome::Opened);
        EXPECT_TRUE(e.prompts.shown.empty());
        EXPECT_EQ(e.names(), "New0 long.txt");
        EXPECT_TRUE(e.memo.text() == row.text);
        EXPECT_EQ(e.tabs.current().encoding, row.encoding);
        EXPECT_FALSE(e.tabs.current().modified);
    }
}

TEST(LongLoadTest, CancelInTheProgressDialogEndsTheLoadAndSaysSo) {
    Folder dir;
    Write(dir / "long.txt", Lines(16 << 20, "\r\n"));
    Editor e(dir);
    std::string status;
    QObject::connect(&e.tabs, &DocumentTabsController::statusShown,
                     [&status](const QString& s) { status = s.toStdString(); });
    bool shown = false;
    CancelProgressSoon("Open", shown);
    EXPECT_EQ(e.tabs.openDocument(dir / "long.txt", true), DocumentTabsController::OpenOutcome::Failed);
    EXPECT_TRUE(shown);
    EXPECT_EQ(e.names(), "New0");
    EXPECT_EQ(e.memo.text(), "");
    EXPECT_EQ(status, "Opening " + dir / "long.txt" + " was cancelled");
    EXPECT_TRUE(e.prompts.shown.empty());  // no failure message: the user ended it
}

TEST(LongLoadTest, PiecesAreWholeLinesOfAboutTheAskedSize) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> pieces;
    } rows[] = {
        {"empty", "", {""}},
        {"short", "a\r\n", {"a\r\n"}},
        {"cut after the size", "abc\r\nde\r\nfg", {"abc", "de", "fg"}},
        {"a break at the end", "abc\r\n", {"abc", ""}},
        {"a long line stays whole", "abcdefgh\r\ni", {"abcdefgh", "i"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string_view> pieces = LinePieces(row.text, 2);
        EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), row.pieces);
    }
}
