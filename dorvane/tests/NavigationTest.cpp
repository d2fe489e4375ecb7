#include "WindowTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTabBar>
#include <QTreeWidget>

#include <fstream>

namespace dorvane {
namespace {

// Without Details the rows flow in columns: down the first column, then the next one
// to the right, with a horizontal scroll bar; Details shows the three columns.
TEST_F(WindowFixture, TheListViewFlowsInColumnsAndDetailsKeepsItsColumns) {
    for (int i = 0; i < 60; ++i) file("work/f" + std::to_string(100 + i) + ".txt");
    TFrmFile& w = open({});
    w.resize(700, 500);
    w.show();
    QListView* flow = w.flowList();
    ASSERT_TRUE(waitFor([&] { return flow->isVisible(); }));
    EXPECT_FALSE(w.list()->isVisible());
    ASSERT_TRUE(waitFor([&] { return flow->visualRect(flow->model()->index(59, 0)).isValid(); }));
    auto rect = [&](int row) { return flow->visualRect(flow->model()->index(row, 0)); };
    EXPECT_EQ(rect(1).left(), rect(0).left());
    EXPECT_GT(rect(1).top(), rect(0).top());
    int second = 1;
    while (second < 60 && rect(second).left() == rect(0).left()) ++second;
    ASSERT_LT(second, 60) << "all rows in one column";
    EXPECT_GT(rect(second).left(), rect(0).left());
    EXPECT_EQ(rect(second).top(), rect(0).top());  // the next column starts at the top
    EXPECT_GT(flow->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(flow->verticalScrollBar()->maximum(), 0);

    // One selection for both: what is picked in the flow is what the commands take.
    flow->selectionModel()->select(flow->model()->index(second, 0), QItemSelectionModel::ClearAndSelect);
    w.copyToClip(false);
    EXPECT_EQ(w.statusText(), "Copy 1");
    flow->setFocus();
    Key(flow, Qt::Key_Return);
    EXPECT_EQ(launcher.opened, std::vector<std::string>{path("work/f" + std::to_string(100 + second) + ".txt")});

    w.action("mnDetail")->trigger();
    EXPECT_TRUE(w.list()->isVisible());
    EXPECT_FALSE(flow->isVisible());
    EXPECT_FALSE(w.list()->isHeaderHidden());
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(w.list()->isColumnHidden(c)) << c;
}

TEST_F(WindowFixture, AFolderIsReadBesideTheWindowAndListedWhenIn) {
    constexpr int kFiles = 3000;
    folder("work/many");
    for (int i = 0; i < kFiles; ++i) std::ofstream(path("work/many/f" + std::to_string(i)));
    file("work/one.txt");
    folderReadWaitMs = 0;  // never waited for, however short the read
    TFrmFile& w = open({});
    ASSERT_TRUE(waitFor([&] { return w.rowNames().size() == 2; }));

    w.navigate(path("work/many"), true);
    // Back at once, with no rows of the folder left before and the read named.
    EXPECT_TRUE(w.rowNames().empty());
    EXPECT_TRUE(w.statusText().starts_with("Reading " + path("work/many") + ": ")) << w.statusText();
    EXPECT_EQ(w.currentFolder(), path("work/many"));
    ASSERT_TRUE(waitFor([&] { return w.rowNames().size() == size_t(kFiles); }, 30000));
    EXPECT_EQ(w.statusText(), std::to_string(kFiles) + " ﾌｧｲﾙ  合計ｻｲｽﾞ:0 Bytes");

    // A read that another replaces, or whose tab closes, shows nothing of its own.
    w.refresh();
    w.goBack();
    ASSERT_TRUE(waitFor([&] { return w.rowNames().size() == 2; }));
    w.openInNewTab(path("work/many"));
    w.closeCurrentTab();
    QTest::qWait(300);
    EXPECT_EQ(w.tabCount(), 1);
    EXPECT_EQ(w.rowNames(), (std::vector<std::string>{"many", "one.txt"}));

    // While a tab's read runs, the others answer as before.
    w.openInNewTab(path("work/many"));
    w.selectTab(0);
    EXPECT_EQ(w.rowNames(), (std::vector<std::string>{"many", "one.txt"}));
    w.selectTab(1);
    ASSERT_TRUE(waitFor([&] { return w.rowNames().size() == size_t(kFiles); }, 30000));
}

TEST_F(WindowFixture, CompletionInAnotherFolderThenDeleteActsOnTheFileShown) {
    file("work/same.txt", "keep me");
    folder("other/Win dir");
    file("other/same.txt", "completed");
    file("other/sample.txt");
    TFrmFile& w = open({});
    w.dirBox()->setText(QString::fromStdString(path("other") + "/sa"));
    Key(w.dirBox(), Qt::Key_Down);
    ASSERT_TRUE(w.completionList()->isVisibleTo(&w));
    EXPECT_EQ(Lines(w.completionList()), (QStringList{"same.txt", "sample.txt"}));
    Key(w.completionList(), Qt::Key_Return);
    EXPECT_FALSE(w.completionList()->isVisibleTo(&w));
    // The tab now really shows the completed folder, with the file selected and opened.
    EXPECT_EQ(w.currentFolder(), path("other"));
    EXPECT_EQ(w.rowNames(), (std::vector<std::string>{"Win dir", "same.txt", "sample.txt"}));
    ASSERT_EQ(launcher.opened, std::vector<std::string>{path("other/same.txt")});
    prompts.answers = {platform::Answer::Yes};
    w.deleteSelection(true);
    settle();
    EXPECT_FALSE(std::filesystem::exists(path("other/same.txt")));
    EXPECT_EQ(*platform::ReadFileBytes(path("work/same.txt")), "keep me");
}

TEST_F(WindowFixture, CompletionGoesDownAFolderWithSlashAndOpensFoldersWithEnter) {
    folder("work/alpha/beta");
    folder("work/also");
    file("work/a.txt");
    TFrmFile& w = open({});
    w.dirBox()->setText(QString::fromStdString(path("work") + "/a"));
    Key(w.dirBox(), Qt::Key_Insert);
    EXPECT_EQ(Lines(w.completionList()), (QStringList{"alpha ", "also ", "a.txt"}));  // folders first
    Key(w.completionList(), Qt::Key_Slash);
    EXPECT_EQ(w.dirBox()->text().toStdString(), path("work/alpha") + "/");
    EXPECT_EQ(w.currentFolder(), path("work"));  // nothing opened yet
    Key(w.dirBox(), Qt::Key_Down);
    EXPECT_EQ(Lines(w.completionList()), QStringList{"beta "});
    Key(w.completionList(), Qt::Key_Return);
    EXPECT_EQ(w.currentFolder(), path("work/alpha/beta"));
    ASSERT_TRUE(w.navigate(path("work"), true));
    w.dirBox()->setText("a");
    Key(w.dirBox(), Qt::Key_Down);
    Key(w.completionList(), Qt::Key_Escape);
    EXPECT_FALSE(w.completionList()->isVisibleTo(&w));
    EXPECT_EQ(w.currentFolder(), path("work"));
}

TEST_F(WindowFixture, PathBoxKeys) {
    folder("work/sub");
    TFrmFile& w = open({});
    w.dirBox()->clear();
    Key(w.dirBox(), Qt::Key_Return);
    EXPECT_EQ(w.currentFolder(), "Drives");
    Key(w.dirBox(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(w.currentFolder(), path("work"));
    const int width = w.dirBox()->width();
    Key(w.dirBox(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(w.dirBox()->width(), width + 8);
    Key(w.dirBox(), Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(w.currentFolder(), path("desk"));
    EXPECT_EQ(w.tabCount(), 1);  // in the current tab
    // The application keeps the modifiers of the last key typed as "held"; a plain key
    // lets Ctrl go, so later tests do not open folders in the current tab.
    QTest::keyClick(w.dirBox(), Qt::Key_End);
    EXPECT_EQ(QApplication::keyboardModifiers(), Qt::NoModifier);
}

TEST_F(WindowFixture, FolderFromTheClipboardAndTheTabHint) {
    folder("work/sub");
    file("work/f.txt");
    TFrmFile& w = open({});
    QApplication::clipboard()->setText(QString::fromStdString("  " + path("work/sub") + "\r\n"));
    w.action("mnOpenClipDir")->trigger();
    ASSERT_EQ(w.tabCount(), 2);
    EXPECT_EQ(w.currentFolder(), path("work/sub"));
    EXPECT_EQ(w.tabBar()->tabToolTip(0).toStdString(), path("work"));
    EXPECT_EQ(w.tabBar()->tabToolTip(1).toStdString(), path("work/sub"));
    QApplication::clipboard()->setText(QString::fromStdString(path("work/f.txt")));
    w.action("mnOpenClipDir")->trigger();
    EXPECT_EQ(w.tabCount(), 2);
    EXPECT_EQ(messages(), std::vector<std::string>{"Failed to open\n" + path("work/f.txt") + " / Error"});
    QApplication::clipboard()->setText(" \t");
    w.action("mnOpenClipDir")->trigger();
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(WindowFixture, ATemplateWithRefreshReadsTheFolderAgainOnActivation) {
    file("work/a.txt");
    TFrmFile& w = open({}, "Exttxt=true %refresh %file\r\n");
    w.selectRows({"a.txt"});
    w.openSelected("");
    file("work/b.txt");
    EXPECT_EQ(w.rowNames(), std::vector<std::string>{"a.txt"});
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activate);
    EXPECT_EQ(w.rowNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
    file("work/c.txt");
    QApplication::sendEvent(&w, &activate);  // once only
    EXPECT_EQ(w.rowNames().size(), 2u);
}

}  // namespace
}  // namespace dorvane
