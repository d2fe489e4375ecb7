/*
 * Drives the file window through its menu actions and public calls, then compares the disk, the
 * listed rows, the status line and the recorded prompts with what is expected. A test creates
 * files, opens the window with tab folders and settings text, selects rows and triggers a command.
 * Answers are laid in beforehand through prompts and conflicts, since a question comes up in the
 * middle of a command. Pastes and deletes run beside the window, so settle() stands between them
 * and the checks of their result. PATH, HOME and XDG_DATA_HOME belong to the whole process, so a
 * value left behind would reach later tests.
 */
#include "WindowTestSupport.h"

#include "ConflictDialog.h"
#include "FileProgressDialog.h"
#include "LaunchServices.h"
#include "ProcessProbe.h"
#include "SearchWindow.h"
#include "ShellLink.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QTreeWidget>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fstream>
#include <optional>

namespace dorvane {
namespace {

// A shell would split this name into several commands and run what stands in $(id). The name is
// not split along with the template, so the whole path arrives as the one argument in place of
// %file.
TEST_F(WindowFixture, OpeningUsesTheExtensionTemplateWithOneArgumentPerFile) {
    file("work/a;rm -rf ~ $(id).bas");
    TFrmFile& w = open({}, "Extbas=true --open %file\r\n");
    w.selectRows({"a;rm -rf ~ $(id).bas"});
    w.openSelected("");
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].argv,
              (std::vector<std::string>{"true", "--open", path("work/a;rm -rf ~ $(id).bas")}));
}

TEST_F(WindowFixture, NoAssociationFallsBackToDefaultApp) {
    file("work/notes.xyz");
    TFrmFile& w = open({}, "DefaultApp=true --edit\r\n");
    // With no association the command of DefaultApp is started. It holds no %file, so the path
    // goes on at the end as a third argument.
    launcher.associated = false;
    w.selectRows({"notes.xyz"});
    w.openSelected("");
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].argv, (std::vector<std::string>{"true", "--edit", path("work/notes.xyz")}));
    // The association is asked for at each opening, so the same row in the same window now goes to
    // the desktop instead.
    launcher.associated = true;
    w.openSelected("");
    EXPECT_EQ(launcher.opened, std::vector<std::string>{path("work/notes.xyz")});
}

TEST_F(WindowFixture, TheDesktopIsAskedForAnAssociationBesideTheWindow) {
    // A stand-in for xdg-mime that answers only once the test lets it.
    folder("bin");
    const std::string release = path("release");
    // The script answers two questions, the type of the file and the program for that type; $2
    // tells them apart. Its wait ends by itself after 600 turns of 0.1 seconds, so a failing test
    // leaves nothing running for good.
    file("bin/xdg-mime", "#!/bin/sh\n"
                         "i=0; while [ ! -e '" + release + "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
                         "if [ \"$2\" = filetype ]; then echo text/x-test; else echo editor.desktop; fi\n");
    chmod(path("bin/xdg-mime").c_str(), 0755);
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // The folder goes in front so that the script is found before a real xdg-mime; the old value
    // stays behind it because the script itself needs sleep.
    setenv("PATH", (path("bin") + ":" + oldPath).c_str(), 1);
    std::optional<bool> known;
    {
        SystemLaunchServices services;
        services.findAssociation(path("work/notes.xyz"), [&](bool k, const std::string&) { known = k; });
        EXPECT_FALSE(known.has_value());  // the call returned while the desktop was still asked
        file("release");
        EXPECT_TRUE(waitFor([&] { return known.has_value(); }, 60000));
    }
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(known, std::optional<bool>(true));
}

// A stand-in for xdg-mime that notes its process id and then never answers.
class SilentHelper {
public:
    SilentHelper(const std::string& bin, const std::string& pidFile) : m_oldPath(getenv("PATH") ? getenv("PATH") : "") {
        std::filesystem::create_directories(bin);
        // exec lets sleep take over the shell's process id, so the id in the file is that of the
        // process that has to end. Without it, ending the shell could leave sleep behind.
        platform::WriteFileAtomic(bin + "/xdg-mime", "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 60\n");
        chmod((bin + "/xdg-mime").c_str(), 0755);
        setenv("PATH", (bin + ":" + m_oldPath).c_str(), 1);
    }
    // Both tests declare the helper before the services, so PATH comes back after the services are
    // gone.
    ~SilentHelper() { setenv("PATH", m_oldPath.c_str(), 1); }

private:
    std::string m_oldPath;
};

// The helper wrote its id and has ended (a zombie not yet reaped counts as ended).
bool ProcessGone(const std::string& pidFile) {
    // An id that is not above zero means no helper has reported yet. That has to count as not
    // gone, or a helper that never started would pass for one that ended.
    const pid_t pid = ReadPidFile(pidFile);
    return pid > 0 && !ProcessAlive(pid);
}

TEST_F(WindowFixture, ADesktopHelperThatDoesNotAnswerIsEndedAndNamed) {
    SilentHelper helper(path("bin"), path("helper.pid"));
    SystemLaunchServices services(300);
    std::optional<std::pair<bool, std::string>> got;
    bool goneWhileAnswered = false;
    services.findAssociation(path("work/notes.xyz"), [&](bool k, const std::string& why) {
        got.emplace(k, why);
        // The answer's message box runs a loop of its own: the helper is gone meanwhile.
        goneWhileAnswered = waitFor([&] { return ProcessGone(path("helper.pid")); }, 5000);
    });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }, 10000));
    EXPECT_FALSE(got->first);
    EXPECT_EQ(got->second, "xdg-mime did not answer within 1 second and was ended; nothing was opened.");
    EXPECT_TRUE(goneWhileAnswered);
}

TEST_F(WindowFixture, LeavingNeverWaitsForADesktopHelper) {
    SilentHelper helper(path("bin"), path("helper.pid"));
    bool answered = false;
    QElapsedTimer held;
    {
        SystemLaunchServices services;
        services.findAssociation(path("work/notes.xyz"), [&](bool, const std::string&) { answered = true; });
        // The shell makes the file before it writes its id into it.
        ASSERT_TRUE(waitFor([&] { return ReadPidFile(path("helper.pid")) > 0; }, 10000));
        // Started as the last step in the block, the timer measures little but the destructor of
        // the services.
        held.start();
    }
    // Gone at once, although the helper would sleep for a minute.
    EXPECT_LT(held.elapsed(), 5000);
    // An answer after the services are gone could reach captures that no longer exist, so none may
    // come.
    EXPECT_FALSE(answered);
    EXPECT_TRUE(waitFor([&] { return ProcessGone(path("helper.pid")); }, 5000));
}

TEST_F(WindowFixture, AnUnansweredQuestionOpensNothingAndSaysWhy) {
    file("work/notes.xyz");
    TFrmFile& w = open({}, "DefaultApp=true --edit\r\n");
    // No answer differs from "no association": DefaultApp is set here to show that its command is
    // not started as a fallback.
    launcher.unanswered = "xdg-mime did not answer within 5 seconds and was ended; nothing was opened.";
    w.selectRows({"notes.xyz"});
    w.openSelected("");
    EXPECT_TRUE(launcher.starts.empty());
    EXPECT_TRUE(launcher.opened.empty());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, path("work/notes.xyz") + "\n" + launcher.unanswered);
    EXPECT_EQ(prompts.shown[0].caption, "Failed to open");
}

// A name is data: the template variables and a double quote inside it reach the opener
// untouched, as one path.
TEST_F(WindowFixture, NamesThatLookLikeTemplatesOpenAsThemselves) {
    // Each holds a piece that looks like %dir, %file or %name, or a quote that could end an
    // argument early.
    const std::vector<std::string> names = {"%dir.txt", "100%file.txt", "50%names.csv", "a \"q\".txt"};
    for (const auto& n : names) file("work/" + n);
    file("work/run %appdir.sh", "#!/bin/sh\n");
    // Unlike the others this one can be run, so it is expected among the starts, with its path as
    // the single argument.
    chmod(path("work/run %appdir.sh").c_str(), 0755);
    TFrmFile& w = open({});
    std::vector<std::string> expected;
    for (const auto& n : names) {
        w.selectRows({n});
        w.openSelected("");
        expected.push_back(path("work/" + n));
    }
    EXPECT_EQ(launcher.opened, expected);
    w.selectRows({"run %appdir.sh"});
    w.openSelected("");
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].argv, std::vector<std::string>{path("work/run %appdir.sh")});
    EXPECT_TRUE(prompts.shown.empty()) << messages()[0];
}

TEST_F(WindowFixture, ALinkThatLeadsNowhereSaysSo) {
    TFrmFile& w = open({});
    symlink(path("work/gone.txt").c_str(), path("work/dangling.txt").c_str());
    // A relative target resolves beside the link, so loop.txt points at itself.
    symlink("loop.txt", path("work/loop.txt").c_str());
    // The links were made after the window listed the folder; without a new listing there would be
    // no rows to select.
    w.refresh();
    struct Row {
        const char* name;
        const char* says;
    } rows[] = {{"dangling.txt", "which does not exist"}, {"loop.txt", "leads back to itself"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        prompts.shown.clear();
        w.selectRows({r.name});
        w.openSelected("");
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_NE(prompts.shown[0].text.find(path(std::string("work/") + r.name)), std::string::npos);
        EXPECT_NE(prompts.shown[0].text.find(r.says), std::string::npos) << prompts.shown[0].text;
    }
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_TRUE(launcher.starts.empty());
}

TEST_F(WindowFixture, TheDesktopOpenersOwnReasonIsShown) {
    folder("bin");
    file("bin/xdg-open", "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    chmod(path("bin/xdg-open").c_str(), 0755);
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (path("bin") + ":" + oldPath).c_str(), 1);
    std::string said;
    {
        SystemLaunchServices services;
        std::string error;
        // True says that the opener was started. Its failure is known only when it exits, so the
        // reason comes later through the callback, without the line end that echo adds.
        EXPECT_TRUE(services.openAssociated(path("work/x.odd"), &error, [&](const std::string& why) { said = why; }));
        EXPECT_TRUE(waitFor([&] { return !said.empty(); }, 10000));
    }
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(said, "xdg-open: no method available for opening '" + path("work/x.odd") + "'");
}

TEST_F(WindowFixture, AnExecutableTextFileOpensByAssociation) {
    // Running it would leave started.txt behind. The run bit alone does not make a text file a
    // program: the association gets it.
    file("work/notes.txt", "echo started > started.txt\n");
    chmod(path("work/notes.txt").c_str(), 0755);
    TFrmFile& w = open({});
    w.selectRows({"notes.txt"});
    w.openSelected("");
    EXPECT_TRUE(launcher.starts.empty());
    EXPECT_EQ(launcher.opened, std::vector<std::string>{path("work/notes.txt")});
}

TEST_F(WindowFixture, CopyPasteAsksBeforeReplacingAndCutLeavesOtherTabs) {
    folder("work/src");
    folder("work/dst");
    file("work/src/a.txt", "new");
    file("work/src/b.txt", "b");
    file("work/dst/a.txt", "old");
    // The source is open twice, so that the third tab can show whether a move made from another
    // tab reaches its listing.
    TFrmFile& w = open({path("work/src"), path("work/dst"), path("work/src")});
    w.selectTab(0);
    w.selectRows({"a.txt", "b.txt"});
    w.action("mnCopy")->trigger();
    EXPECT_EQ(w.statusText(), "Copy 2");
    w.selectTab(1);
    conflicts = {ConflictAnswer::Skip};  // keep the old a.txt
    w.action("mnPaste")->trigger();
    settle();
    EXPECT_EQ(*platform::ReadFileBytes(path("work/dst/a.txt")), "old");
    EXPECT_EQ(*platform::ReadFileBytes(path("work/dst/b.txt")), "b");
    // Paste goes off after a finished copy, even with one file skipped.
    EXPECT_FALSE(w.action("mnPaste")->isEnabled());

    w.selectTab(0);
    w.selectRows({"a.txt"});
    w.action("mnCut")->trigger();
    w.action("mnPaste")->trigger();  // onto its own folder: nothing at all
    // A cut pasted into its own folder must not use up the clipboard, or the move below would have
    // nothing to work on.
    EXPECT_TRUE(w.action("mnPaste")->isEnabled());
    w.selectTab(1);
    conflicts = {ConflictAnswer::Replace};
    w.action("mnPaste")->trigger();
    settle();
    EXPECT_EQ(*platform::ReadFileBytes(path("work/dst/a.txt")), "new");
    EXPECT_FALSE(std::filesystem::exists(path("work/src/a.txt")));
    w.selectTab(2);
    // a.txt was moved while this tab was in the background; it must be gone without a refresh by
    // hand.
    EXPECT_EQ(w.rowNames(), std::vector<std::string>{"b.txt"});
}

TEST_F(WindowFixture, CutRowsAreDrawnAsCutUntilPasted) {
    folder("work/dst");
    file("work/a.txt");
    file("work/b.txt");
    TFrmFile& w = open({path("work"), path("work/dst")});
    w.selectTab(0);
    // The mark of a cut row is the italic font of its first column; this collects the names that
    // carry it.
    auto cut = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < w.list()->topLevelItemCount(); ++i)
            if (w.list()->topLevelItem(i)->font(0).italic()) out.push_back(w.list()->topLevelItem(i)->text(0).toStdString());
        return out;
    };
    w.selectRows({"a.txt"});
    w.action("mnCut")->trigger();
    EXPECT_EQ(cut(), std::vector<std::string>{"a.txt"});
    w.refresh();  // a new listing keeps the mark
    EXPECT_EQ(cut(), std::vector<std::string>{"a.txt"});
    w.selectRows({"b.txt"});
    w.action("mnCopy")->trigger();  // a copy replaces the cut
    EXPECT_TRUE(cut().empty());
    w.selectRows({"a.txt"});
    w.action("mnCut")->trigger();
    w.selectTab(1);
    w.action("mnPaste")->trigger();
    settle();
    w.selectTab(0);
    EXPECT_EQ(w.rowNames(), (std::vector<std::string>{"dst", "b.txt"}));
    EXPECT_TRUE(cut().empty());
}

TEST_F(WindowFixture, DeleteGoesToTheTrashAndFoldersAreNamedFirst) {
    // Sends the trash into the fixture's own folder, so the test neither fills nor reads the
    // user's.
    setenv("XDG_DATA_HOME", path("data").c_str(), 1);
    file("work/f.txt");
    folder("work/dir");
    TFrmFile& w = open({});
    w.selectRows({"f.txt"});
    w.action("mnDelete")->trigger();
    EXPECT_TRUE(prompts.shown.empty());  // a file goes to the trash without asking
    settle();
    EXPECT_TRUE(std::filesystem::exists(path("data/Trash/files/f.txt")));
    for (int i = 0; i < 3; ++i) folder("work/dir/" + std::to_string(i));
    // The files lie one level down, 412, 411 and 411 in the three folders, so the count in the
    // question is right only if it descends. 1234 is also large enough to show the thousands
    // separator.
    for (int i = 0; i < 1234; ++i) file("work/dir/" + std::to_string(i % 3) + "/f" + std::to_string(i));
    w.selectRows({"dir"});
    prompts.answers = {platform::Answer::No};
    w.action("mnDelete")->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find("dir"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(path("work/dir")));
    // For good: the question says what is inside, and Enter alone keeps it all.
    w.selectRows({"dir"});
    w.deleteSelection(true);
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_NE(prompts.shown[1].text.find("The folders hold 1,234 files."), std::string::npos) << prompts.shown[1].text;
    EXPECT_EQ(prompts.shown[1].style.defaultAnswer, platform::Answer::No);
    settle();
    EXPECT_TRUE(std::filesystem::exists(path("work/dir/0/f0")));
    prompts.answers = {platform::Answer::Yes};
    w.selectRows({"dir"});
    w.deleteSelection(true);
    settle();
    EXPECT_FALSE(std::filesystem::exists(path("work/dir")));
    EXPECT_EQ(w.rowNames(), std::vector<std::string>{});
    unsetenv("XDG_DATA_HOME");
}

TEST_F(WindowFixture, NewEntriesDuplicatesAndLinks) {
    file("work/a.txt", "A");
    folder("work/sub");
    file("work/sub/inner.txt", "i");
    TFrmFile& w = open({});
    w.newFile();
    EXPECT_TRUE(std::filesystem::exists(path("work/New file")));
    w.newFile();  // exists: nothing happens
    w.selectRows({"a.txt"});
    // The first duplicate is "Copy a.txt"; the second finds that name taken and becomes "Copy(1)
    // a.txt".
    w.duplicate();
    settle();
    w.selectRows({"a.txt"});
    w.duplicate();
    settle();
    EXPECT_EQ(*platform::ReadFileBytes(path("work/Copy(1) a.txt")), "A");
    w.selectRows({"sub"});
    w.makeLinks();
    auto link = ReadShellLinkFile(path("work/sub.lnk"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->target, path("work/sub"));
    // The rename goes round the window, hence the refresh. It also shows that the link's extension
    // is recognised in capitals.
    std::filesystem::rename(path("work/sub.lnk"), path("work/SUB.LNK"));
    w.refresh();
    w.selectRows({"SUB.LNK"});
    w.openSelected("");  // a link to a folder shows the folder
    EXPECT_EQ(w.currentFolder(), path("work/sub"));
}

TEST_F(WindowFixture, DuplicateTwiceKeepsTheOriginalSelected) {
    file("work/two.bas", "2");
    TFrmFile& w = open({});
    w.selectRows({"two.bas"});
    // Nothing is selected anew between the three runs. Were the selection to move to the copy, the
    // next run would copy the copy and the names below would differ.
    w.action("mnReplication")->trigger();
    settle();
    w.action("mnReplication")->trigger();
    settle();
    w.action("mnReplication")->trigger();
    settle();
    EXPECT_EQ(w.rowNames(), (std::vector<std::string>{"Copy two.bas", "Copy(1) two.bas", "Copy(2) two.bas", "two.bas"}));
    EXPECT_EQ(*platform::ReadFileBytes(path("work/Copy(2) two.bas")), "2");
    auto* current = w.list()->currentItem();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->text(0).toStdString(), "two.bas");
}

TEST_F(WindowFixture, APasteRunsBesideTheWindowAndCancelLeavesEveryCopiedFileWhole) {
    constexpr int kFiles = 20000;
    // The text follows from the number alone, so a copy can be checked whole without a list: file
    // 27 holds 1,027 times the letter b.
    auto content = [](int i) { return std::string(1000 + i % 100, char('a' + i % 26)); };
    folder("work/src/many");
    folder("work/dst");
    file("work/src/small.txt");
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(root / "work/src/many" / ("f" + std::to_string(i)), std::ios::binary) << content(i);
    TFrmFile& w = open({path("work/src"), path("work/dst")});
    w.show();
    w.selectTab(0);
    w.selectRows({"many"});
    w.action("mnCopy")->trigger();
    w.selectTab(1);
    w.action("mnPaste")->trigger();
    // The trigger has returned with the job still under way; otherwise the steps below would test
    // nothing.
    EXPECT_FALSE(w.fileJobsIdle());

    // Browsing goes on, and a second job waits for the first.
    w.selectTab(0);
    EXPECT_EQ(w.rowNames(), (std::vector<std::string>{"many", "small.txt"}));
    w.selectRows({"small.txt"});
    prompts.answers = {platform::Answer::Yes};
    // Queued behind the copy, this delete has to survive the cancelling of the job in front of it.
    w.deleteSelection(true);
    // Closing asks first; No keeps the window and the job.
    prompts.answers = {platform::Answer::No};
    w.close();
    EXPECT_TRUE(w.isVisible());
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.starts_with("A file operation is still running")) << prompts.shown.back().text;

    FileProgressDialog* progress = w.fileJobs().dialog();
    // Waits until at least one file is done, so that cancelling leaves a partly filled folder to
    // look at.
    ASSERT_TRUE(waitFor([&] { return progress->isVisible() && !progress->countText().starts_with("0 "); }, 60000));
    EXPECT_NE(progress->countText().find(" of 20000 files"), std::string::npos) << progress->countText();
    progress->cancelButton()->click();
    settle();
    EXPECT_FALSE(std::filesystem::exists(path("work/src/small.txt")));  // the waiting job ran

    int copied = 0;
    for (const auto& e : std::filesystem::directory_iterator(root / "work/dst/many")) {
        const std::string name = e.path().filename().string();
        ASSERT_EQ(name[0], 'f') << name;  // no partial copy under another name
        EXPECT_EQ(*platform::ReadFileBytes(e.path()), content(std::stoi(name.substr(1)))) << name;
        ++copied;
    }
    // Fewer than all proves that cancelling took effect and did not come after the end.
    EXPECT_LT(copied, kFiles);
    for (int i = 0; i < kFiles; ++i)
        ASSERT_EQ(*platform::ReadFileBytes(root / "work/src/many" / ("f" + std::to_string(i))), content(i));

    // The user is told, and the clipboard still holds the folder: Paste again, merging
    // the folder and skipping every file that is there, finishes the copy.
    EXPECT_NE(prompts.shown.back().text.find("Paste again to go on"), std::string::npos) << prompts.shown.back().text;
    EXPECT_TRUE(w.clipboardHasItems());
    EXPECT_TRUE(w.action("mnPaste")->isEnabled());
    w.selectTab(1);
    // The second answer carries the for-all flag, so it serves for each file already there and no
    // further answers are needed.
    conflicts = {ConflictChoice(ConflictAnswer::Replace), ConflictChoice(ConflictAnswer::Skip, true)};
    w.action("mnPaste")->trigger();
    settle();
    copied = 0;
    for (const auto& e : std::filesystem::directory_iterator(root / "work/dst/many")) {
        (void)e;
        ++copied;
    }
    EXPECT_EQ(copied, kFiles);
    EXPECT_FALSE(w.clipboardHasItems());
}

// A full target stops the paste at the first file that does not fit, with one
// question; what arrived is whole and nothing is left half-written.
TEST_F(WindowFixture, APasteOntoAFullFileSystemStopsOnceAndAsks) {
    folder("work/src");
    folder("work/full");
    // 40 files of 20,000 bytes make 800,000, against 262,144 in the target: at most 13 can fit.
    // The names f100 to f139 share a first letter, which the check for temporary files relies on.
    for (int i = 0; i < 40; ++i) file("work/src/f" + std::to_string(100 + i), std::string(20000, char('a' + i % 26)));
    if (mount("tmpfs", path("work/full").c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here: " << std::strerror(errno);
    // The destructor unmounts even when an ASSERT leaves the test early. MNT_DETACH lets go of the
    // folder though something may still have it open.
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{path("work/full")};
    TFrmFile& w = open({path("work/src"), path("work/full")});
    w.selectTab(0);
    w.list()->selectAll();
    w.action("mnCopy")->trigger();
    w.selectTab(1);
    prompts.answers = {platform::Answer::No};  // stop
    w.action("mnPaste")->trigger();
    settle();
    std::vector<std::string> full;
    // Other prompts, such as the closing report, are in the list too, so the captions are sorted
    // out first.
    for (const auto& s : prompts.shown)
        if (s.caption == "Disk full") full.push_back(s.text);
    ASSERT_EQ(full.size(), 1u) << messages().back();
    EXPECT_NE(full[0].find("No space left on device"), std::string::npos) << full[0];
    int arrived = 0;
    for (const auto& e : std::filesystem::directory_iterator(path("work/full"))) {
        const std::string name = e.path().filename().string();
        ASSERT_EQ(name[0], 'f') << name;  // no temporary file left behind
        EXPECT_EQ(*platform::ReadFileBytes(e.path()), *platform::ReadFileBytes(path("work/src/" + name))) << name;
        ++arrived;
    }
    EXPECT_GT(arrived, 0);
    EXPECT_LT(arrived, 40);
    // The report names the one file that did not fit, not every one after it.
    const std::string report = prompts.shown.back().text;
    // Equal first and last positions mean the text occurs no more than once; the next check rules
    // out that it is absent.
    EXPECT_EQ(report.find("No space left"), report.rfind("No space left")) << report;
    EXPECT_NE(report.find("No space left on device\n\nCopying was stopped."), std::string::npos) << report;
    EXPECT_TRUE(w.clipboardHasItems());
}

TEST_F(WindowFixture, TheProgressWindowNeverCoversAnOpenQuestion) {
    folder("work/src");
    folder("work/dst");
    file("work/src/a.txt", "new");
    file("work/dst/a.txt", "old");
    TFrmFile& w = open({path("work/src"), path("work/dst")});
    w.show();
    FileProgressDialog* progress = w.fileJobs().dialog();
    bool shownOverQuestion = false;
    // The question stays open well past the moment a running job shows its progress.
    whileAsked = [&] { shownOverQuestion = waitFor([&] { return progress->isVisible(); }, 3000); };
    conflicts = {ConflictAnswer::Replace};
    w.selectTab(0);
    w.selectRows({"a.txt"});
    w.action("mnCopy")->trigger();
    w.selectTab(1);
    w.action("mnPaste")->trigger();
    settle();
    // Guards the next check: with no question asked, whileAsked would not run and the flag would
    // stay false for the wrong reason.
    EXPECT_EQ(conflictsAsked.size(), 1u);
    EXPECT_FALSE(shownOverQuestion);
    EXPECT_EQ(*platform::ReadFileBytes(path("work/dst/a.txt")), "new");
}

TEST_F(WindowFixture, TheConflictDialogShowsBothEntriesAndSaysMergeForFolders) {
    folder("in/sub");
    folder("out/sub");
    // 2,049 bytes is one more than 2 KB, and the dialog is expected to say 2KB; rounding up would
    // give 3KB.
    file("in/a.txt", std::string(2049, 'n'));
    file("out/a.txt", "old");
    struct Row {
        const char* name;
        const char* entry;
        const char* replaceCaption;
        const char* button;
        bool toAll;
        ConflictChoice expected;
    } rows[] = {
        {"file, keep both for all", "a.txt", "Replace", "KeepBoth", true, {ConflictAnswer::KeepBoth, true}},
        {"file, replace once", "a.txt", "Replace", "Replace", false, {ConflictAnswer::Replace, false}},
        {"folders merge", "sub", "Merge", "Replace", false, {ConflictAnswer::Replace, false}},
        {"cancel is never for all", "sub", "Merge", "Cancel", true, {ConflictAnswer::Cancel, false}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ConflictDialog d(nullptr, path("in/") + r.entry, path("out/") + r.entry);
        auto* text = d.findChild<QLabel*>();
        ASSERT_TRUE(text);
        if (std::string(r.entry) == "a.txt") {
            EXPECT_NE(text->text().indexOf("existing: 3 Bytes"), -1) << text->text().toStdString();
            EXPECT_NE(text->text().indexOf("incoming: 2KB"), -1) << text->text().toStdString();
        }
        // The button keeps the object name "Replace" when its caption reads "Merge", so lookups
        // and answers go by the name and the caption is text only.
        EXPECT_EQ(d.findChild<QPushButton*>("Replace")->text().toStdString(), r.replaceCaption);
        d.findChild<QCheckBox*>("ApplyToAll")->setChecked(r.toAll);
        // The dialog is never run here; the click itself records the answer and the state of the
        // box, except that Cancel comes back with toAll false although the box is ticked.
        d.findChild<QPushButton*>(r.button)->click();
        EXPECT_EQ(d.choice().answer, r.expected.answer);
        EXPECT_EQ(d.choice().toAll, r.expected.toAll);
    }
}

TEST_F(WindowFixture, SearchListsTheMatchesBelowTheFolderAndOpensOne) {
    folder("work/games/old");
    file("work/games/old/run.bas");
    file("work/top.bas");
    file("work/x.txt");
    TFrmFile& w = open({});
    w.action("Find1")->trigger();
    SearchWindow* s = w.searchWindow();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isVisible());
    s->maskBox()->setText("*.bas");
    QTest::keyClick(s->maskBox(), Qt::Key_Return);
    // The search runs on after the key press, so its results are complete only once running() is
    // false.
    ASSERT_TRUE(waitFor([&] { return !s->running(); }));
    EXPECT_EQ(s->statusText(), "2 found");
    std::vector<std::string> found;
    QTreeWidgetItem* run = nullptr;
    for (int i = 0; i < s->results()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = s->results()->topLevelItem(i);
        found.push_back(item->text(1).toStdString() + "/" + item->text(0).toStdString());
        if (item->text(0) == "run.bas") run = item;
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{path("work/games/old/run.bas"), path("work/top.bas")}));
    ASSERT_TRUE(run);
    s->results()->setCurrentItem(run);
    s->findChild<QPushButton*>("SearchGoTo")->click();
    EXPECT_EQ(w.tabCount(), 2);
    EXPECT_EQ(w.currentFolder(), path("work/games/old"));
    EXPECT_EQ(w.list()->currentItem()->text(0).toStdString(), "run.bas");
    s->findChild<QPushButton*>("SearchOpen")->click();
    EXPECT_EQ(launcher.opened, std::vector<std::string>{path("work/games/old/run.bas")});
    // Again and again: the tab that shows the folder serves, from any tab.
    for (int i = 0; i < 5; ++i) {
        // Starting from the first tab makes each click find the folder's tab anew. Even turns go
        // to the folder and odd ones open the file, and the last turn, 4, is a go-to.
        w.selectTab(0);
        s->findChild<QPushButton*>(i % 2 ? "SearchOpen" : "SearchGoTo")->click();
    }
    EXPECT_EQ(w.tabCount(), 2);
    EXPECT_EQ(w.currentFolder(), path("work/games/old"));
}

TEST_F(WindowFixture, NewTabsKeepTheCountInTheStatusAndTheLimitIsSaid) {
    for (int i = 0; i < 3; ++i) file("work/f" + std::to_string(i));
    TFrmFile& w = open({}, "Go1=" + path("work") + "\r\n");
    w.show();
    const std::string count = w.statusText();
    ASSERT_FALSE(count.starts_with("timestamp:")) << count;
    // A bookmark and the clipboard's folder: the first row has the keyboard, unselected.
    w.goFolder(path("work"));
    EXPECT_EQ(w.tabCount(), 2);
    EXPECT_EQ(w.statusText(), count);
    EXPECT_TRUE(w.list()->selectedItems().isEmpty());
    QApplication::clipboard()->setText(QString::fromStdString(path("work")));
    w.action("mnOpenClipDir")->trigger();
    EXPECT_EQ(w.tabCount(), 3);
    EXPECT_EQ(w.statusText(), count);
    // A menu's status tip passes; the line keeps what it said.
    QStatusTipEvent tip("a menu item's tip");
    // QMainWindow shows such a tip in its status bar by default, which would wipe out the count.
    QApplication::sendEvent(&w, &tip);
    EXPECT_EQ(w.statusText(), count);
    // The thirty-third tab is refused with a word.
    while (w.tabCount() < kMaxTabs) w.goFolder(path("work"));
    prompts.shown.clear();
    // The calls before this one opened new tabs for a folder that was already shown, which is what
    // ended the loop above. This one comes with 32 open and must leave the number as it is.
    w.goFolder(path("work"));
    EXPECT_EQ(w.tabCount(), kMaxTabs);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.starts_with("At most 32 tabs")) << prompts.shown[0].text;
}

TEST_F(WindowFixture, DesktopFallsBackToTheHomeFolderWhereThereIsNone) {
    const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    folder("home");
    setenv("HOME", path("home").c_str(), 1);
    // With this folder gone the command falls back to HOME, which was pointed at the fixture's own
    // folder above.
    std::filesystem::remove_all(path("desk"));
    TFrmFile& w = open({});
    w.action("mnDesktop")->trigger();
    setenv("HOME", oldHome.c_str(), 1);
    EXPECT_TRUE(prompts.shown.empty()) << messages()[0];
    EXPECT_EQ(w.currentFolder(), path("home"));
}

TEST_F(WindowFixture, DroppedFilesGoIntoTheFolderCurrentBeforeTheDrop) {
    folder("work/into");
    folder("elsewhere");
    file("elsewhere/one.txt", "1");
    file("elsewhere/two.txt", "2");
    TFrmFile& w = open({});
    // The folder stands between the two files. Dropping it opens a tab that becomes current, so a
    // target read anew for each path would send two.txt into it.
    w.dropFiles({path("elsewhere/one.txt"), path("work/into"), path("elsewhere/two.txt")});
    settle();
    EXPECT_EQ(w.tabCount(), 2);
    EXPECT_EQ(w.currentFolder(), path("work/into"));
    EXPECT_TRUE(std::filesystem::exists(path("work/one.txt")));
    EXPECT_TRUE(std::filesystem::exists(path("work/two.txt")));
    EXPECT_FALSE(std::filesystem::exists(path("work/into/one.txt")));
}

}  // namespace
}  // namespace dorvane

namespace dorvane {
namespace {

TEST_F(WindowFixture, QuickMaskHelpAndCopiedNames) {
    file("work/alpha.txt");
    file("work/beta.txt");
    folder("work/Roads");
    TFrmFile& w = open({});
    // The mask has capitals and no wildcards, yet has to match "Roads": case is ignored and a part
    // of the name is enough.
    prompts.values = {std::string("RO")};
    w.action("mnQuickMask")->trigger();
    EXPECT_EQ(w.rowNames(), std::vector<std::string>{"Roads"});
    w.refresh();
    EXPECT_EQ(w.rowNames().size(), 3u);
    w.selectRows({"alpha.txt", "beta.txt"});
    w.action("mnCopyFilen")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "alpha.txt\nbeta.txt");
    w.action("mnCopyFullpath")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), path("work/alpha.txt") + "\n" + path("work/beta.txt"));
    file("app/readme.txt", "help");
    w.action("mnHelp")->trigger();
    EXPECT_EQ(launcher.opened.back(), path("app/readme.txt"));
}

}  // namespace
}  // namespace dorvane

namespace dorvane {
namespace {

TEST_F(WindowFixture, APopupKeyThatTheMainMenuHasGoesToTheMainMenu) {
    file("work/a.txt");
    // Ctrl+C is already the main menu's copy key, while Ctrl+E is free: one entry loses its key
    // and the other keeps it.
    TFrmFile& w = open({}, "PopGrab=Ctrl+C,true,1\r\nPopOwn=Ctrl+E,true,1\r\n");
    w.show();
    w.activateWindow();
    // Shortcuts are matched against the active window, so the keys below could go nowhere before
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.list()->setFocus();
    w.selectRows({"a.txt"});
    QTest::keyClick(w.list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(w.statusText(), "Copy 1");
    EXPECT_TRUE(launcher.starts.empty());
    QTest::keyClick(w.list(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(launcher.starts.size(), 1u);
    QStringList captions;
    for (QAction* a : w.findChild<QMenu*>("PopupMenu1")->actions()) captions << a->text();
    // The key that was refused stays visible as text behind a tab, while the caption of "Own" has
    // no such text.
    EXPECT_TRUE(captions.contains("Grab\t" + QKeySequence("Ctrl+C").toString(QKeySequence::NativeText))) << captions.join("|").toStdString();
    EXPECT_TRUE(captions.contains("Own"));
}

TEST_F(WindowFixture, MenusFromTheSettingsAndTheFirstShortcutWins) {
    // Go2 is missing, so Go3 is not reached: the numbers are read up to the first gap. "Tools|Zip"
    // makes an entry inside a submenu, which is why "Tools" alone shows in the captions.
    TFrmFile& w = open({}, "PopEdit=Ctrl+E,true,1\r\nPopTools|Zip=,true %file,1\r\nGo1=/tmp\r\nGo3=/skipped\r\nMsk1=*.bas;*.asm\r\n");
    auto* popup = w.findChild<QMenu*>("PopupMenu1");
    ASSERT_TRUE(popup);
    QStringList captions;
    for (QAction* a : popup->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"ｿｰﾄ(&S)", "", "Edit", "Tools", "", "Property"}));
    auto* book = w.findChild<QMenu*>("B1");
    ASSERT_EQ(book->actions().size(), 2);
    // The ampersand marks the access key, here the first letter of the last path part, and is part
    // of the text to compare.
    EXPECT_EQ(book->actions()[1]->text().toStdString(), "/&tmp");
    EXPECT_EQ(w.maskBox()->itemText(0).toStdString(), "*.bas;*.asm");
    // "New file" comes first in menu order and keeps Ctrl+Shift+N; "Name" loses it.
    EXPECT_EQ(w.action("mnNewFile")->shortcut(), QKeySequence("Ctrl+Shift+N"));
    EXPECT_TRUE(w.action("mnSortName")->shortcut().isEmpty());
}

}  // namespace
}  // namespace dorvane
