// The disk tool's window runs mtools without waiting on it: each command ends through
// the event loop with its result (checked against real mtools), and a hung mtools (a
// stand-in on PATH that never ends) leaves the window answering until Cancel ends it.
#include "DiskExplorerWindow.h"

#include "AtomicFile.h"
#include "Process.h"
#include "ProcessProbe.h"
#include "TestDir.h"

#include <QApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace brakel {
namespace {

// Generous for a loaded machine; a run that works ends far sooner.
constexpr int kBoundMs = 30000;

class DiskExplorerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("MTOOLS_SKIP_CHECK", "1", 1);
        m_path = std::getenv("PATH");
        image = dir / "a.dsk";
        Mtools({"mformat", "-C", "-f", "720", "-i", image.string(), "::"});
        dir.write("hello.bin", "hello, MSX");
        Mtools({"mcopy", "-i", image.string(), (dir / "hello.bin").string(), "::HELLO.BIN"});
    }
    void TearDown() override { setenv("PATH", m_path.c_str(), 1); }

    void Mtools(const std::vector<std::string>& argv) {
        const auto r = platform::RunCaptured(argv, dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    // A stand-in for one mtools program, first on PATH: writes its id, then sleeps.
    void HangOn(const std::string& program) {
        fs::create_directories(dir / "fake");
        dir.write("fake/" + program, "#!/bin/sh\necho $$ > '" + (dir / "pid").string() + "'\nexec sleep 600\n");
        chmod((dir / "fake" / program).c_str(), 0755);
        setenv("PATH", ((dir / "fake").string() + ":" + m_path).c_str(), 1);
    }
    std::string OnImage() {
        return platform::RunCaptured({"mdir", "-b", "-i", image.string(), "::"}, dir.path()).output;
    }
    bool WaitIdle(const DiskExplorerWindow& w) {
        return QTest::qWaitFor([&] { return !w.busy(); }, kBoundMs);
    }
    static QPushButton* Button(const DiskExplorerWindow& w, const char* name) {
        return w.findChild<QPushButton*>(name);
    }
    static bool ActionsEnabled(const DiskExplorerWindow& w) {
        return Button(w, "btnAdd")->isEnabled() && Button(w, "btnDelete")->isEnabled() &&
               Button(w, "btnExtract")->isEnabled() && Button(w, "btnNewImage")->isEnabled();
    }
    static void Select(const DiskExplorerWindow& w, const QString& name) {
        auto* list = w.findChild<QListWidget*>("lstFiles");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == name) list->setCurrentRow(i);
    }
    static QStringList Listed(const DiskExplorerWindow& w) {
        QStringList names;
        auto* list = w.findChild<QListWidget*>("lstFiles");
        for (int i = 0; i < list->count(); ++i) names << list->item(i)->data(Qt::UserRole).toString();
        return names;
    }

    TestDir dir;
    fs::path image;
    platform::ScriptedPrompts prompts;
    std::string m_path;
};

TEST_F(DiskExplorerWindowTest, ExtractingOntoAFileOfThatNameAsksFirst) {
    DiskExplorerWindow w(image, prompts);
    ASSERT_TRUE(WaitIdle(w));
    dir.write("out/HELLO.BIN", "mine");
    Select(w, "HELLO.BIN");
    struct Row {
        platform::Answer answer;
        const char* kept;
    } rows[] = {{platform::Answer::No, "mine"}, {platform::Answer::Yes, "hello, MSX"}};
    for (const Row& r : rows) {
        prompts.shown.clear();
        prompts.values = {(dir / "out").string()};
        prompts.answers = {r.answer};
        Button(w, "btnExtract")->click();
        ASSERT_TRUE(WaitIdle(w));
        ASSERT_EQ(prompts.shown.size(), 2u);
        EXPECT_EQ(prompts.shown[1].text, (dir / "out" / "HELLO.BIN").string() + " exists already. Replace it?");
        EXPECT_EQ(platform::ReadFileBytes(dir / "out" / "HELLO.BIN"), r.kept);
    }
}

TEST_F(DiskExplorerWindowTest, ADroppedFileWithoutAnMsxNameIsRefusedAndTheNextOneTaken) {
    DiskExplorerWindow w(image, prompts);
    ASSERT_TRUE(WaitIdle(w));
    dir.write("drop/日本語.bin", "jp");
    dir.write("drop/next.bin", "next");
    w.addFiles({(dir / "drop" / "日本語.bin").string(), (dir / "drop" / "next.bin").string()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.busy() && ActionsEnabled(w); }, kBoundMs));
    EXPECT_EQ(OnImage(), "::/HELLO.BIN\n::/NEXT.BIN\n");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find("has no MSX name"), std::string::npos) << prompts.shown[0].text;
}

// The launcher hands over a copy in a folder of its own: the status line names the file
// as the disk shows it, never that folder.
TEST_F(DiskExplorerWindowTest, AFullDiskNamesTheFileByItsMsxName) {
    DiskExplorerWindow w(image, prompts);
    ASSERT_TRUE(WaitIdle(w));
    dir.write("brakel-1-disk/BIG2.BIN", std::string(2 * 1024 * 1024, 'x'));
    w.addFiles({(dir / "brakel-1-disk" / "BIG2.BIN").string()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.busy() && ActionsEnabled(w); }, kBoundMs));
    const std::string status = w.status().toStdString();
    EXPECT_NE(status.find("BIG2.BIN"), std::string::npos) << status;
    EXPECT_NE(status.find("Disk full"), std::string::npos) << status;
    EXPECT_EQ(status.find("brakel-1-disk"), std::string::npos) << status;
}

TEST_F(DiskExplorerWindowTest, CommandsEndThroughTheEventLoop) {
    DiskExplorerWindow w(image, prompts);
    w.show();
    // The listing runs while the window is up; nothing can be started meanwhile.
    EXPECT_TRUE(w.busy());
    EXPECT_FALSE(ActionsEnabled(w));
    EXPECT_TRUE(Button(w, "btnCancel")->isEnabled());
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_TRUE(ActionsEnabled(w));
    EXPECT_FALSE(Button(w, "btnCancel")->isEnabled());
    EXPECT_EQ(Listed(w), QStringList{"HELLO.BIN"});

    fs::create_directories(dir / "out");
    Select(w, "HELLO.BIN");
    prompts.values = {(dir / "out").string()};
    Button(w, "btnExtract")->click();
    EXPECT_TRUE(w.busy());  // the click came back before mcopy ended
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_EQ(w.status().toStdString(), "extracted to " + (dir / "out" / "HELLO.BIN").string());
    EXPECT_EQ(platform::ReadFileBytes(dir / "out" / "HELLO.BIN"), "hello, MSX");

    // Dropped files, one replacing a file of that name after the question.
    dir.write("drop/game.bin", std::string(3000, 'g'));
    dir.write("drop/hello.bin", "again");
    w.addFiles({(dir / "drop" / "game.bin").string(), (dir / "drop" / "hello.bin").string()});
    auto prompt = [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowTitle() == "Overwite?" && top->isVisible()) return top;
        return static_cast<QWidget*>(nullptr);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt() != nullptr; }, kBoundMs));
    EXPECT_FALSE(ActionsEnabled(w));  // the question is open
    QTest::keyClick(prompt(), Qt::Key_Y);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.busy() && ActionsEnabled(w); }, kBoundMs));
    EXPECT_EQ(OnImage(), "::/HELLO.BIN\n::/GAME.BIN\n");
    EXPECT_EQ(Listed(w), (QStringList{"HELLO.BIN", "GAME.BIN"}));
    EXPECT_EQ(w.status(), "added HELLO.BIN");

    Select(w, "GAME.BIN");
    prompts.answers = {platform::Answer::Yes};
    Button(w, "btnDelete")->click();
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_EQ(OnImage(), "::/HELLO.BIN\n");
    EXPECT_EQ(Listed(w), QStringList{"HELLO.BIN"});

    // A failing command is said in a message with mtools' own words; no part file stays.
    prompts.shown.clear();
    Select(w, "HELLO.BIN");
    prompts.values = {(dir / "no such folder").string()};
    Button(w, "btnExtract")->click();
    ASSERT_TRUE(WaitIdle(w));
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].caption, "Error");
    EXPECT_NE(prompts.shown[1].text.find("cannot extract HELLO.BIN from " + image.string() + ":\n"),
              std::string::npos);
    EXPECT_GT(prompts.shown[1].text.size(), ("cannot extract HELLO.BIN from " + image.string() + ":\n").size());
    EXPECT_FALSE(fs::exists(dir / "no such folder"));
    EXPECT_TRUE(ActionsEnabled(w));
}

// Closing the overwrite question with the window's close button is a "no": nothing is
// replaced and the window takes commands and drops again. Add puts a chosen file on the
// disk under its MSX name; hidden files are listed, with their dates.
TEST_F(DiskExplorerWindowTest, ClosedQuestionIsNoAndAddTakesAChosenFile) {
    Mtools({"mattrib", "-i", image.string(), "+h", "+s", "::HELLO.BIN"});
    DiskExplorerWindow w(image, prompts);
    w.show();
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_EQ(Listed(w), QStringList{"HELLO.BIN"});
    const QString row = w.findChild<QListWidget*>("lstFiles")->item(0)->text();
    EXPECT_TRUE(row.startsWith("HELLO.BIN           10  20")) << row.toStdString();
    auto prompt = [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowTitle() == "Overwite?" && top->isVisible()) return top;
        return static_cast<QWidget*>(nullptr);
    };
    dir.write("drop/hello.bin", "replacement");
    w.addFiles({(dir / "drop" / "hello.bin").string()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt() != nullptr; }, kBoundMs));
    prompt()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.busy() && ActionsEnabled(w); }, kBoundMs));
    EXPECT_EQ(platform::RunCaptured({"mtype", "-i", image.string(), "::HELLO.BIN"}, dir.path()).output, "hello, MSX");

    dir.write("chosen game.bin", "chosen");
    prompts.values = {(dir / "chosen game.bin").string()};
    Button(w, "btnAdd")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.busy() && ActionsEnabled(w) && Listed(w).size() == 2; }, kBoundMs));
    EXPECT_EQ(Listed(w), (QStringList{"HELLO.BIN", "CHOSENGA.BIN"}));
    EXPECT_EQ(w.status(), "added CHOSENGA.BIN");
}

TEST_F(DiskExplorerWindowTest, AHungMtoolsLeavesTheWindowAnsweringAndCancelEndsIt) {
    struct Row {
        const char* name;
        const char* program;
        bool drop;  // else the listing at the start hangs
    };
    const Row rows[] = {{"listing at the start", "mdir", false}, {"a dropped file", "mcopy", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(dir / "pid");
        const auto before = platform::ReadFileBytes(image);
        HangOn(row.program);
        DiskExplorerWindow w(image, prompts);
        w.show();
        if (row.drop) {
            ASSERT_TRUE(WaitIdle(w));
            dir.write("game.bin", "game");
            w.addFiles({(dir / "game.bin").string()});
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return ReadPidFile(dir / "pid") > 0; }, kBoundMs));
        const pid_t tool = ReadPidFile(dir / "pid");
        // The loop turns while mtools hangs: a timer fires, the window is drawn.
        bool fired = false;
        QTimer::singleShot(10, &w, [&] { fired = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, kBoundMs));
        EXPECT_TRUE(w.busy());
        EXPECT_TRUE(w.findChild<QProgressBar*>()->isVisible());
        EXPECT_FALSE(ActionsEnabled(w));
        EXPECT_TRUE(ProcessAlive(tool));

        QTest::mouseClick(Button(w, "btnCancel"), Qt::LeftButton);
        ASSERT_TRUE(WaitIdle(w));
        EXPECT_EQ(w.status(), "cancelled");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ProcessAlive(tool); }, kBoundMs));
        EXPECT_TRUE(ActionsEnabled(w));
        EXPECT_FALSE(w.findChild<QProgressBar*>()->isVisible());
        // The image is as it was, and its work copy is gone.
        setenv("PATH", m_path.c_str(), 1);
        EXPECT_EQ(platform::ReadFileBytes(image), before);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
        fs::remove_all(dir / "fake");
    }
}

TEST_F(DiskExplorerWindowTest, WithoutMtoolsEveryRoadSaysSo) {
    fs::create_directories(dir / "empty");
    setenv("PATH", (dir / "empty").c_str(), 1);
    DiskExplorerWindow w(image, prompts);
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_NE(w.status().toStdString().find("mdir"), std::string::npos) << w.status().toStdString();
    prompts.values = {(dir / "new.dsk").string()};
    Button(w, "btnNewImage")->click();
    ASSERT_TRUE(WaitIdle(w));
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().caption, "Error");
    EXPECT_NE(prompts.shown.back().text.find("mformat"), std::string::npos) << prompts.shown.back().text;
    EXPECT_FALSE(fs::exists(dir / "new.dsk"));
}

}  // namespace
}  // namespace brakel
