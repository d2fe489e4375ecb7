// Saving a big document under progress: the text read out in pieces is the whole text
// wherever the pieces are cut, a big save writes back the bytes of an unedited file,
// and a big save that fails leaves the old file.
#include "FileSizeLimit.h"
#include "LongProgress.h"
#include "LongSave.h"
#include "SjisSampleText.h"
#include "TabsFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace qelmora;

TEST(LongSaveTest, TextReadInPiecesIsTheWholeTextWhereverItIsCut) {
    struct Row {
        const char* name;
        std::string text;
    } rows[] = {
        {"empty", ""},
        {"lines", "10 PRINT\r\n20 GOTO 10\r\n\r\n"},
        {"double-byte characters", "\x82\xa0\x82\xa2\r\n\x93\xfa\x96\x7b"},
        {"stray lead and bytes without Unicode", "a\x81\r\n\x80\xfd\xa0\x82"},
        {"a line of several rows", std::string(3000, 'x') + "\x82\xa0" + std::string(3000, 'y') + "\r\nz"},
    };
    SjisTextEdit memo;
    for (const Row& row : rows) {
        memo.setText(row.text);
        for (const size_t piece : {1, 2, 3, 7, 256, 1 << 20}) {
            SCOPED_TRACE(std::string(row.name) + ", pieces of " + std::to_string(piece));
            LongProgress progress(&memo, "Save", "Reading");
            const std::optional<std::string> read = ReadTextInPieces(memo, progress, piece);
            ASSERT_TRUE(read);
            EXPECT_TRUE(*read == memo.text());
        }
    }
}

TEST(LongSaveTest, ABigSaveWritesTheBytesOfTheUnchangedFile) {
    const size_t size = DocumentTabsController::kSaveUnderProgressBytes + 4096;
    // The sample's line of NEC and IBM cells has no second spelling to keep in UTF-8.
    std::vector<const char*> common(std::begin(encoding::kSampleLines), std::end(encoding::kSampleLines));
    std::erase_if(common, [](const char* line) { return std::string_view(line).find("\xe2\x91\xa0") != std::string_view::npos; });
    std::string utf8;
    while (utf8.size() < size * 3 / 2)  // a character takes more bytes in UTF-8
        for (const char* line : common) utf8 += line;
    struct Row {
        const char* encoding;
        std::string bytes;
    } rows[] = {
        {"SJIS", encoding::RepeatedSjis(encoding::kSampleLines, size)},
        {"UTF8", utf8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.encoding);
        Folder dir;
        Write(dir / "big.txt", row.bytes);
        Editor e(dir);
        ASSERT_EQ(e.tabs.openDocument(dir / "big.txt", true), DocumentTabsController::OpenOutcome::Opened);
        EXPECT_EQ(e.tabs.current().encoding, row.encoding);
        ASSERT_GT(e.memo.totalBytes(), DocumentTabsController::kSaveUnderProgressBytes);
        std::filesystem::remove(dir / "big.txt");
        e.tabs.Save1Click();
        EXPECT_TRUE(Read(dir / "big.txt") == row.bytes);
        EXPECT_TRUE(e.prompts.shown.empty());
    }
}

namespace {

// An editor with the file a.bas ("10 PRINT") open, its text replaced by one just over
// the size saved under progress.
struct BigEdit {
    Folder dir;
    std::string path = dir / "a.bas";
    Editor e{dir};
    BigEdit() {
        Write(path, "10 PRINT\r\n");
        e.tabs.openDocument(path, true);
        std::string lines;
        while (lines.size() <= size_t(DocumentTabsController::kSaveUnderProgressBytes))
            lines += "20 PRINT \"" + std::string(200, 'x') + "\"\r\n";
        e.memo.setText(lines);
        e.tabs.MarkTabModified();
    }
};

}  // namespace

TEST(LongSaveTest, CancelWhileTheTextIsReadSavesNothing) {
    BigEdit big;
    Editor& e = big.e;
    std::string status;
    QObject::connect(&e.tabs, &DocumentTabsController::statusShown,
                     [&status](const QString& s) { status = s.toStdString(); });
    bool shown = false;
    CancelProgressSoon("Save", shown);
    EXPECT_FALSE(e.tabs.SaveCurrentTab());
    EXPECT_TRUE(shown);
    EXPECT_EQ(Read(big.path), "10 PRINT\r\n");
    EXPECT_TRUE(e.tabs.current().modified);
    EXPECT_EQ(status, "Saving " + big.path + " was cancelled");
    EXPECT_TRUE(e.prompts.shown.empty());
}

TEST(LongSaveTest, ABigSaveThatFailsLeavesTheOldFile) {
    BigEdit big;
    Folder& dir = big.dir;
    const std::string& path = big.path;
    Editor& e = big.e;
    {
        FileSizeLimit limit(1 << 20);
        EXPECT_FALSE(e.tabs.SaveCurrentTab());
    }
    EXPECT_EQ(Read(path), "10 PRINT\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no piece of a new file
    EXPECT_TRUE(e.tabs.current().modified);
    ASSERT_EQ(e.prompts.shown.size(), 1u);
    EXPECT_EQ(e.prompts.shown[0].caption, "Save");
    EXPECT_EQ(e.prompts.shown[0].style.icon, platform::Icon::Stop);
    EXPECT_EQ(e.prompts.shown[0].text.rfind("failed\n", 0), 0u);
}

// A step that throws ends the run there, and the caller gets the exception, not Qt.
TEST(LongSaveTest, WhatAStepThrowsReachesTheCaller) {
    SjisTextEdit memo;
    LongProgress progress(&memo, "Save", "Reading");
    int steps = 0;
    EXPECT_THROW(progress.run([&]() -> bool {
        if (++steps == 3) throw std::runtime_error("disk gone");
        return false;
    }),
                 std::runtime_error);
    EXPECT_EQ(steps, 3);
    EXPECT_THROW(progress.runToEnd([] { throw std::runtime_error("no room"); }), std::runtime_error);
    EXPECT_TRUE(progress.run([] { return true; }));
}

// Work on a worker with Cancel: Cancel sets the flag the work watches, and the run
// returns only once the work has ended; work that ends by itself is watched to its
// end; what it throws reaches the caller.
TEST(LongSaveTest, CancelOfWorkOnAWorkerReturnsOnceTheWorkHasEnded) {
    SjisTextEdit memo;
    LongProgress progress(&memo, "Write", "Writing");
    std::atomic<bool> cancel{false};
    std::atomic<bool> ended{false};
    bool shown = false;
    CancelProgressSoon("Write", shown);
    EXPECT_FALSE(progress.runOnWorker(
        [&] {
            while (!cancel) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ended = true;
        },
        cancel, [] {}));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ended);

    LongProgress again(&memo, "Write", "Writing");
    cancel = false;
    int watched = 0;
    std::atomic<int> steps{0};
    EXPECT_TRUE(again.runOnWorker(
        [&] {
            for (; steps < 5; ++steps) std::this_thread::sleep_for(std::chrono::milliseconds(40));
        },
        cancel, [&] { ++watched; }));
    EXPECT_EQ(steps, 5);
    EXPECT_GT(watched, 0);
    EXPECT_FALSE(cancel);
    EXPECT_THROW(again.runOnWorker([] { throw std::runtime_error("no room"); }, cancel, [] {}), std::runtime_error);
}
