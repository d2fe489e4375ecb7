#include "TemplateMenu.h"

#include "EditingFixture.h"
#include "TestDir.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace qelmora;

namespace {

// A Tag menu with a fixed part (a separator and an item) and the templates at its top.
struct Templates : EditingFixture {
    Templates() {
        menu.addSeparator();
        menu.addAction(QStringLiteral("Assign..."));
    }

    // The menu's captions in order, submenus as title[...], each opened as a user opens it.
    static std::string Dump(const QMenu& m) {
        std::string out;
        for (QAction* a : m.actions()) {
            if (!out.empty()) out += " ";
            out += a->isSeparator() ? "-" : a->text().toStdString();
            if (a->menu()) out += "[" + Dump(*Opened(a->menu())) + "]";
        }
        return out;
    }

    static QMenu* Opened(QMenu* sub) {
        emit sub->aboutToShow();
        return sub;
    }

    QAction* item(const QString& caption) const {
        for (QAction* a : menu.actions())
            if (a->text() == caption) return a;
        return nullptr;
    }

    TestDir dir;
    QMenu menu;
    TemplateMenu templates{&menu, dir.appDir() + "template/", host};
};

}  // namespace

TEST(TemplateMenuTest, ATreeMadeInReverseOrderGivesASortedMenuWithAmpersandsShown) {
    Templates t;
    for (const char* name : {"z.txt", "R&D.txt", "html/y.txt", "html/b.txt", "c.txt", "B.txt", "a.txt"})
        t.dir.write(std::string("template/") + name, "x");
    t.templates.BuildTemplatesMenu();
    EXPECT_EQ(Templates::Dump(t.menu), "a.txt B.txt c.txt html[b.txt y.txt] R&&D.txt z.txt <Update> - Assign...");
}

// A subfolder is read when its submenu first opens, not at start-up, and once: what
// changes afterwards shows after "<Update>".
TEST(TemplateMenuTest, ASubmenuReadsItsFolderWhenItFirstOpens) {
    Templates t;
    t.dir.write("template/a.txt", "a");
    t.dir.write("template/sub/deeper/c.txt", "c");
    t.templates.BuildTemplatesMenu();
    QMenu* sub = t.item(QStringLiteral("sub"))->menu();
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->actions().isEmpty());
    t.dir.write("template/sub/b.txt", "b");  // after the build, before the opening
    EXPECT_EQ(Templates::Dump(t.menu), "a.txt sub[b.txt deeper[c.txt]] <Update> - Assign...");
    t.dir.write("template/sub/b2.txt", "b2");
    EXPECT_EQ(Templates::Dump(t.menu), "a.txt sub[b.txt deeper[c.txt]] <Update> - Assign...");
    t.templates.BuildTemplatesMenu();
    EXPECT_EQ(Templates::Dump(t.menu), "a.txt sub[b.txt b2.txt deeper[c.txt]] <Update> - Assign...");
}

TEST(TemplateMenuTest, AFolderLinkLoopEnds) {
    Templates t;
    t.dir.write("template/sub/a.txt", "x");
    std::filesystem::create_directory_symlink("..", t.dir / "template/sub/up");
    t.templates.BuildTemplatesMenu();
    EXPECT_EQ(Templates::Dump(t.menu), "sub[a.txt] <Update> - Assign...");
}

TEST(TemplateMenuTest, MissingFolderGivesOnlyUpdate) {
    Templates t;
    t.templates.BuildTemplatesMenu();
    EXPECT_EQ(Templates::Dump(t.menu), "<Update> - Assign...");
    EXPECT_TRUE(t.prompts.shown.empty());
}

TEST(TemplateMenuTest, UpdateRebuildsAfterItsClickAndRemovesOnlyScannedItems) {
    Templates t;
    t.dir.write("template/a.txt", "a");
    t.dir.write("template/sub/b.txt", "b");
    t.templates.BuildTemplatesMenu();
    EXPECT_EQ(Templates::Dump(t.menu), "a.txt sub[b.txt] <Update> - Assign...");
    // An item another part put into the menu.
    t.menu.insertAction(t.menu.actions().at(3), new QAction(QStringLiteral("Other"), &t.menu));
    t.dir.write("template/0.txt", "0");
    std::filesystem::remove_all(t.dir / "template/sub");

    QAction* update = t.templates.updateItem();
    update->trigger();
    // Still there while its own click runs.
    EXPECT_EQ(Templates::Dump(t.menu), "a.txt sub[b.txt] <Update> Other - Assign...");
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.item(QStringLiteral("0.txt")) != nullptr; }, 10000));
    EXPECT_EQ(Templates::Dump(t.menu), "0.txt a.txt <Update> Other - Assign...");
    // Twice in a row: one set of items and one "<Update>".
    t.templates.updateItem()->trigger();
    t.templates.updateItem()->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Templates::Dump(t.menu) == "0.txt a.txt <Update> Other - Assign..."; },
                                10000))
        << Templates::Dump(t.menu);
}

TEST(TemplateMenuTest, ChoosingAnItemReplacesTheSelectionAsOneUndoStep) {
    Templates t;
    t.dir.write("template/html/page.html", "<html>\n\t<body>ポ</body>\n</html>\n\n");
    t.templates.BuildTemplatesMenu();
    t.memo->setText("one two");
    t.memo->setSelStart(4);
    t.memo->setSelLength(3);
    QSignalSpy edited(t.memo, &SjisTextEdit::edited);
    Templates::Opened(t.item(QStringLiteral("html"))->menu())->actions().at(0)->trigger();
    EXPECT_EQ(t.memo->text(), "one <html>\r\n\t<body>\x83\x7c</body>\r\n</html>");
    EXPECT_EQ(t.memo->selLength(), 0);
    EXPECT_EQ(t.memo->selStart(), int(t.memo->text().size()));
    EXPECT_GE(edited.count(), 1);  // the tab is marked modified
    t.memo->undo();
    EXPECT_EQ(t.memo->text(), "one two");
    EXPECT_TRUE(t.prompts.shown.empty());
}

TEST(TemplateMenuTest, ATemplateGoneSinceTheScanIsReportedAndNothingInserted) {
    Templates t;
    t.dir.write("template/a.txt", "a");
    t.templates.BuildTemplatesMenu();
    std::filesystem::remove(t.dir / "template/a.txt");
    t.memo->setText("keep");
    t.item(QStringLiteral("a.txt"))->trigger();
    EXPECT_EQ(t.memo->text(), "keep");
    ASSERT_EQ(t.messages().size(), 1u);
    EXPECT_NE(t.messages()[0].find("a.txt"), std::string::npos);
}

TEST(TemplateMenuTest, ABinaryTemplateIsReportedAndNothingInserted) {
    Templates t;
    t.dir.write("template/logo.bin", std::string("AB\0\x10\0text", 8));
    t.templates.BuildTemplatesMenu();
    t.memo->setText("keep");
    t.memo->setSelStart(0);
    t.memo->setSelLength(4);
    t.item(QStringLiteral("logo.bin"))->trigger();
    EXPECT_EQ(t.memo->text(), "keep");
    EXPECT_EQ(t.memo->selLength(), 4);
    ASSERT_EQ(t.messages().size(), 1u);
    EXPECT_EQ(t.messages()[0], "Error: The template \"" + (t.dir / "template/logo.bin").string() +
                                   "\" is no text file (it holds NUL bytes); nothing was inserted.");
}

TEST(TemplateMenuTest, ALargeTemplateIsInsertedOnlyWhenTheUserSaysSo) {
    Templates t;
    const std::string big(5 << 20, 'x');
    t.dir.write("template/big.txt", big);
    t.templates.BuildTemplatesMenu();
    t.memo->setText("keep");
    t.item(QStringLiteral("big.txt"))->trigger();  // the question's own default: No
    EXPECT_EQ(t.memo->text(), "keep");
    ASSERT_EQ(t.prompts.shown.size(), 1u);
    EXPECT_EQ(t.prompts.shown[0].text, "The template \"" + (t.dir / "template/big.txt").string() + "\" is 5 MB. Insert it?");
    EXPECT_EQ(t.prompts.shown[0].style.defaultAnswer, platform::Answer::No);

    t.prompts.answers.push_back(platform::Answer::Yes);
    t.memo->setSelStart(0);
    t.memo->setSelLength(4);
    t.item(QStringLiteral("big.txt"))->trigger();
    EXPECT_EQ(t.memo->totalBytes(), int(big.size()));
    EXPECT_EQ(t.prompts.shown.size(), 2u);
}

TEST(TemplateMenuTest, ShiftJisNamesShowDecodedAndStillOpen) {
    Templates t;
    // Names as a Windows archive leaves them (iconv -t SHIFT_JIS): "テンプレ" and "表示",
    // whose second byte is 0x5C.
    const std::string tenpure = "\x83\x65\x83\x93\x83\x76\x83\x8c";
    const std::string hyouji = "\x95\x5c\x8e\xa6";
    t.dir.write("template/" + tenpure + "/" + hyouji + "&.txt", "sjis");
    t.dir.write("template/\xe3\x81\x82.txt", "utf8");
    t.templates.BuildTemplatesMenu();
    ASSERT_EQ(Templates::Dump(t.menu), "テンプレ[表示&&.txt] あ.txt <Update> - Assign...");
    t.memo->setText("");
    Templates::Opened(t.item(QStringLiteral("テンプレ"))->menu())->actions().at(0)->trigger();
    EXPECT_EQ(t.memo->text(), "sjis");
    t.item(QStringLiteral("あ.txt"))->trigger();
    EXPECT_EQ(t.memo->text(), "sjisutf8");
    EXPECT_TRUE(t.prompts.shown.empty());
}
