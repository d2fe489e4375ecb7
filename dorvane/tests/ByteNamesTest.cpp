// Names that are not UTF-8 on every road of the window: the rename, the path box and its
// completion, the tabs, the books, the copied paths, drops and links all carry the
// name's bytes behind the text they show.
#include "WindowTestSupport.h"

#include "ConflictDialog.h"
#include "DropFilesData.h"
#include "DropMimeData.h"
#include "FileProgressDialog.h"
#include "ShownName.h"

#include "Process.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

namespace dorvane {
namespace {

void Drop(TFrmFile& w, QMimeData& mime) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// The two folder names of the tables: a byte that is no character, and Shift_JIS 日本.
struct FolderRow {
    const char* name;
    std::string folder;
    std::string shown;
};
const FolderRow kFolders[] = {
    {"a byte that is no character", "dir\xE9", "dir\\xE9"},
    {"Shift_JIS", "\x93\xfa\x96\x7b", "\xE6\x97\xA5\xE6\x9C\xAC"},
};

// The keys of a rename as the user types them, over names with pieces at both ends,
// in the middle, and none left.
TEST_F(WindowFixture, ARenameByKeysKeepsEveryPieceLeftInPlace) {
    struct Row {
        const char* name;
        std::string old;
        std::vector<std::pair<int, const char*>> keys;  // a key, or text to type (key 0)
        std::string renamed;
    } rows[] = {
        {"both ends of a stray byte's name", "latin\xE9.txt",
         {{Qt::Key_Home, ""}, {0, "Y"}, {Qt::Key_End, ""}, {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""},
          {Qt::Key_Backspace, ""}, {0, "md"}},
         "Ylatin\xE9.md"},
        {"both ends of a Shift_JIS name", "sjis_\x93\xfa\x96\x7b.txt",
         {{Qt::Key_Home, ""}, {0, "Y"}, {Qt::Key_End, ""}, {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""},
          {Qt::Key_Backspace, ""}, {0, "md"}},
         "Ysjis_\x93\xfa\x96\x7b.md"},
        {"in the middle, between two stray bytes", "\xFF" "ab\xFE",
         {{Qt::Key_Home, ""}, {Qt::Key_Right, ""}, {Qt::Key_Right, ""}, {Qt::Key_Right, ""}, {Qt::Key_Right, ""},
          {Qt::Key_Right, ""}, {0, "X"}},
         "\xFF" "aXb\xFE"},
        {"none left: everything typed anew", "\xFF" "old",
         {{Qt::Key_A, "ctrl"}, {0, "new"}},
         "new"},
    };
    for (const auto& r : rows) file("work/" + r.old, r.name);
    TFrmFile& w = open({});
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.list()->setFocus();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        w.selectRows({r.old});
        Key(w.list(), Qt::Key_F2);
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(line);
        for (const auto& [key, text] : r.keys) {
            if (key == 0)
                QTest::keyClicks(line, text);
            else
                Key(line, key, std::string(text) == "ctrl" ? Qt::ControlModifier : Qt::NoModifier);
        }
        Key(line, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
        EXPECT_TRUE(prompts.shown.empty()) << messages().front();
        EXPECT_EQ(platform::ReadFileBytes(path("work/" + r.renamed)).value_or("<none>"), r.name);
        EXPECT_FALSE(std::filesystem::exists(path("work/" + r.old)));
        // The row shows the new name as the list shows any name.
        EXPECT_EQ(w.list()->currentItem()->text(0).toStdString(), ShownNameText(r.renamed));
    }
}

// Japanese typed or pasted into a Shift_JIS name is written in Shift_JIS; a character
// Shift_JIS has no form for is asked about (No, the default, goes back to the name;
// Yes writes the whole name in UTF-8), never written beside the kept bytes in UTF-8.
TEST_F(WindowFixture, TextTypedIntoAShiftJisNameTakesItsEncodingOrIsAskedAbout) {
    const std::string old = "sjis_\x93\xfa\x96\x7b.txt";  // sjis_日本.txt
    struct Row {
        const char* name;
        const char* pasted;  // UTF-8, pasted before ".txt"
        std::optional<platform::Answer> answer;  // to the question, when one is asked
        std::string renamed;  // the name on disk afterwards
    } rows[] = {
        {"a kanji pasted", "\xE8\xAA\x9E", {}, "sjis_\x93\xfa\x96\x7b\x8c\xea.txt"},
        {"kana and ASCII", "\xE3\x81\x82-1", {}, "sjis_\x93\xfa\x96\x7b\x82\xa0-1.txt"},
        {"a yen sign, No", "\xC2\xA5", platform::Answer::No, old},
        {"an emoji, Yes: all of it in UTF-8", "\xF0\x9F\x98\x80", platform::Answer::Yes,
         "sjis_\xE6\x97\xA5\xE6\x9C\xAC\xF0\x9F\x98\x80.txt"},
    };
    TFrmFile& w = open({});
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        for (const auto& e : std::filesystem::directory_iterator(path("work"))) std::filesystem::remove(e.path());
        file("work/" + old, r.name);
        w.refresh();
        prompts.shown.clear();
        if (r.answer) prompts.answers.push_back(*r.answer);
        w.list()->setFocus();
        w.selectRows({old});
        Key(w.list(), Qt::Key_F2);
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(line);
        Key(line, Qt::Key_End);
        for (int i = 0; i < 4; ++i) Key(line, Qt::Key_Left);
        QApplication::clipboard()->setText(QString::fromUtf8(r.pasted));
        Key(line, Qt::Key_V, Qt::ControlModifier);
        const QPointer<QLineEdit> first(line);
        Key(line, Qt::Key_Return);
        if (r.answer == platform::Answer::No) {
            // Back in the name, with what was typed, to change it.
            ASSERT_TRUE(waitFor([&] {
                auto* again = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                return !prompts.shown.empty() && !first && again &&
                       again->text().contains(QString::fromUtf8(r.pasted));
            }));
            Key(QApplication::focusWidget(), Qt::Key_Escape);
        }
        ASSERT_TRUE(waitFor([&] { return !qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
        ASSERT_EQ(prompts.shown.size(), r.answer ? 1u : 0u) << (prompts.shown.empty() ? "" : messages().front());
        if (r.answer) {
            EXPECT_EQ(prompts.shown[0].style.defaultAnswer, platform::Answer::No);
            EXPECT_NE(prompts.shown[0].text.find(r.pasted), std::string::npos) << prompts.shown[0].text;
        }
        EXPECT_EQ(platform::ReadFileBytes(path("work/" + r.renamed)).value_or("<none>"), r.name);
    }
    // A name that is taken is refused with the error icon, the other file untouched.
    file("work/taken.txt", "taken");
    w.refresh();
    prompts.shown.clear();
    w.selectRows({rows[std::size(rows) - 1].renamed});
    Key(w.list(), Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(line);
    line->setText("taken.txt");
    Key(line, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !prompts.shown.empty(); }));
    EXPECT_NE(prompts.shown[0].text.find("exists already"), std::string::npos) << prompts.shown[0].text;
    EXPECT_EQ(prompts.shown[0].style.icon, platform::Icon::Stop);
    EXPECT_EQ(platform::ReadFileBytes(path("work/taken.txt")).value_or("<none>"), "taken");
}

// The questions and reports of a paste show a name as the list does, never with U+FFFD.
TEST_F(WindowFixture, AConflictAndAFailureShowANameAsTheListDoes) {
    const std::string name = "caf\xE9" "1977.c";
    folder("work/src");
    folder("work/dst");
    file("work/src/" + name, "new");
    file("work/dst/" + name, "old");
    std::filesystem::create_directories(path("work/dst/d\xE9"));
    file("work/src/d\xE9", "a file where a folder is");
    TFrmFile& w = open({path("work/src")});
    w.selectRows({name, "d\xE9"});
    w.copyToClip(false);
    ASSERT_TRUE(w.navigate(path("work/dst"), true));
    w.paste();
    settle();
    EXPECT_EQ(conflictsAsked, std::vector<std::string>{path("work/dst/" + name)});
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find(path("work/dst") + "/d\\xE9: a folder of that name exists"),
              std::string::npos)
        << prompts.shown[0].text;
    EXPECT_EQ(prompts.shown[0].style.icon, platform::Icon::Stop);
    // The dialog itself, as a user meets it.
    ConflictDialog dialog(&w, path("work/src/" + name), path("work/dst/" + name));
    const QString text = dialog.findChild<QLabel*>()->text();
    EXPECT_TRUE(text.contains("\"caf\\xE91977.c\" exists already")) << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0xFFFD)));
    // The progress line.
    FileProgressDialog progress(&w);
    OpProgress p;
    p.current = path("work/src/" + name);
    progress.showProgress(p, false);
    QStringList labels;
    for (QLabel* label : progress.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QString::fromStdString(path("work/src/") + "caf\\xE91977.c"))) << labels.join("|").toStdString();
}

TEST_F(WindowFixture, ThePathBoxCompletionTabsAndCopiedPathsCarryTheFolderAsBytes) {
    for (const FolderRow& r : kFolders) {
        SCOPED_TRACE(r.name);
        window.reset();
        std::filesystem::remove(path("app/dorvan.ini"));
        prompts.shown.clear();
        const std::string folderPath = path("work/" + r.folder);
        folder("work/" + r.folder + "/sub");
        file("work/" + r.folder + "/f.txt");
        TFrmFile& w = open({});
        ASSERT_TRUE(w.navigate(folderPath, true));
        const std::string shown = path("work") + "/" + r.shown;
        EXPECT_EQ(w.dirBox()->text().toStdString(), shown);
        EXPECT_EQ(w.tabBar()->tabText(0).toStdString(), r.shown);
        EXPECT_EQ(w.tabBar()->tabToolTip(0).toStdString(), shown);

        // End + Enter in the path box opens the folder shown; typing below it goes on.
        Key(w.dirBox(), Qt::Key_End);
        Key(w.dirBox(), Qt::Key_Return);
        EXPECT_EQ(messages(), std::vector<std::string>{});
        EXPECT_EQ(w.currentFolder(), folderPath);
        Key(w.dirBox(), Qt::Key_End);
        QTest::keyClicks(w.dirBox(), "/s");
        Key(w.dirBox(), Qt::Key_Down);
        EXPECT_EQ(Lines(w.completionList()), QStringList{"sub "});
        Key(w.completionList(), Qt::Key_Slash);
        EXPECT_EQ(w.dirBox()->text().toStdString(), shown + "/sub/");
        Key(w.dirBox(), Qt::Key_Return);
        EXPECT_EQ(w.currentFolder(), folderPath + "/sub");
        w.goUp();
        ASSERT_EQ(w.currentFolder(), folderPath);

        // Copied paths show as the window shows them, with their bytes beside as URIs.
        w.action("mnCopyDirn")->trigger();
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        EXPECT_EQ(mime->text().toStdString(), shown);
        EXPECT_EQ(mime->data("text/uri-list").toStdString(), UriListFromPaths({folderPath}));
        EXPECT_EQ(w.statusText(), shown);
        w.selectRows({"f.txt"});
        w.action("mnCopyFullpath")->trigger();
        mime = QApplication::clipboard()->mimeData();
        EXPECT_EQ(mime->text().toStdString(), shown + "/f.txt");
        EXPECT_EQ(mime->data("text/uri-list").toStdString(), UriListFromPaths({folderPath + "/f.txt"}));
        w.action("mnCopyDirn")->trigger();
        w.action("mnOpenClipDir")->trigger();
        ASSERT_EQ(w.tabCount(), 2);
        EXPECT_EQ(w.currentFolder(), folderPath);

        // The bookmark keeps the bytes in the UTF-8 settings file and opens the folder.
        w.addToBook();
        EXPECT_EQ(w.settings().value("Go1"), FileUriFromPath(folderPath));
        QMenu* book = w.menuBar()->findChild<QMenu*>("B1");
        ASSERT_EQ(book->actions().size(), 2);
        EXPECT_EQ(book->actions()[1]->text().remove('&').toStdString(), shown);
        book->actions()[1]->trigger();
        ASSERT_EQ(w.tabCount(), 3);
        EXPECT_EQ(w.currentFolder(), folderPath);
        EXPECT_EQ(messages(), (std::vector<std::string>{"Add " + shown + "\nto the books? / Confirm"}));
    }
}

TEST_F(WindowFixture, DroppedUrisAreReadAsBytes) {
    folder("outside/dir\xE9");
    file("outside/latin\xE9.txt", "latin");
    TFrmFile& w = open({});
    QMimeData mime;
    mime.setData("text/uri-list", QByteArray::fromStdString(
                                      UriListFromPaths({path("outside/latin\xE9.txt"), path("outside/dir\xE9")})));
    ASSERT_NE(mime.data("text/uri-list").indexOf("%E9"), -1);
    Drop(w, mime);
    settle();
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(w.currentFolder(), path("outside/dir\xE9"));
    EXPECT_EQ(platform::ReadFileBytes(path("work/latin\xE9.txt")).value_or("<none>"), "latin");
}

// A drag from one window of the program to another, through the drag's data object.
TEST_F(WindowFixture, ADragFromOneWindowToAnotherKeepsTheBytes) {
    folder("into");
    file("work/latin\xE9.txt", "latin");
    TFrmFile& from = open({});
    from.selectRows({"latin\xE9.txt"});
    DropMimeData data(&from, 1124, {15});
    EXPECT_EQ(data.urls().value(0).toEncoded().toStdString(), FileUriFromPath(path("work/latin\xE9.txt")));
    FileWindowEnv env = testEnv();
    env.startDir = path("into");
    TFrmFile to(std::move(env));
    ASSERT_EQ(to.currentFolder(), path("into"));
    Drop(to, data);
    ASSERT_TRUE(waitFor([&] { return to.fileJobsIdle(); }, 60000));
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(platform::ReadFileBytes(path("into/latin\xE9.txt")).value_or("<none>"), "latin");
}

// Make link writes a path that reads back (lnkinfo reads its text), so the program
// opens its own link; a name a link cannot hold is refused with a message.
TEST_F(WindowFixture, MakeLinkOnANameThatIsNotUtf8ReadsBackOrIsRefused) {
    file("work/sjis_\x93\xfa\x96\x7b.txt", "sjis");
    file("work/latin\xE9.txt", "latin");
    TFrmFile& w = open({});
    w.selectRows({"sjis_\x93\xfa\x96\x7b.txt"});
    w.action("mnMakeShortcut")->trigger();
    const std::string link = path("work/sjis_\x93\xfa\x96\x7b.txt.lnk");
    ASSERT_TRUE(std::filesystem::exists(link));
    auto run = platform::RunCaptured({"lnkinfo", link}, path("work"));
    ASSERT_TRUE(run.started);
    EXPECT_NE(run.output.find("Local path\t\t\t: " + path("work") + "/sjis_\xE6\x97\xA5\xE6\x9C\xAC.txt\n"),
              std::string::npos)
        << run.output;
    w.selectRows({"sjis_\x93\xfa\x96\x7b.txt.lnk"});
    w.openSelected("");
    EXPECT_EQ(launcher.opened, std::vector<std::string>{path("work/sjis_\x93\xfa\x96\x7b.txt")});

    w.selectRows({"latin\xE9.txt"});
    w.action("mnMakeShortcut")->trigger();
    EXPECT_FALSE(std::filesystem::exists(path("work/latin\xE9.txt.lnk")));
    EXPECT_EQ(messages(), std::vector<std::string>{"Cannot make a link to " + path("work") +
                                                   "/latin\\xE9.txt: the name is neither UTF-8 nor Shift_JIS, and a "
                                                   "link names its target as text / Make link"});
}

}  // namespace
}  // namespace dorvane
