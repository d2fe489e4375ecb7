// The Perl window: its Template menu over "perltmp/", saving a template, its geometry
// and look from the settings, and scripts run by the real perl in the real console.
#include "FakeEditor.h"
#include "FrmCmd.h"
#include "SjisTextEdit.h"
#include "TFrmPerl.h"
#include "TestFiles.h"
#include "Toolchain.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include <gtest/gtest.h>

using namespace qelmora;
namespace fs = std::filesystem;

namespace {

// "caption" for an item, "caption[...]" for a submenu.
std::string Dump(const QMenu* menu) {
    std::string out;
    for (const QAction* a : menu->actions()) {
        if (!out.empty()) out += ' ';
        out += a->text().toStdString();
        if (a->menu()) out += "[" + Dump(a->menu()) + "]";
    }
    return out;
}

QAction* Item(const QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

struct PerlWindowFixture : ::testing::Test, PerlEditor {
    RecordingHost host;
};

}  // namespace

TEST_F(PerlWindowFixture, TemplateMenuShowsTheFolderSortedAndLoadsAClickedScript) {
    dir.write("perltmp/b.pl", "print 'b';\n");
    dir.write("perltmp/A&B.pl", "print 'a';\n");
    dir.write("perltmp/sub/c.pl", "print 'c';\nprint 'd';\n");
    fs::create_directory_symlink("..", dir / "perltmp/sub/up");
    TFrmPerl window(editor, host);
    EXPECT_EQ(Dump(window.templateMenu()), "A&&B.pl b.pl sub[c.pl]");

    QAction* sub = Item(window.templateMenu(), "sub");
    ASSERT_TRUE(sub && sub->menu());
    Item(sub->menu(), "c.pl")->trigger();
    EXPECT_EQ(window.script()->text(), "print 'c';\r\nprint 'd';\r\n");
    EXPECT_EQ(window.savePath(), dir.appDir() + "perltmp/sub/c.pl");

    // A template deleted since the menu was built: a message, the script stays.
    fs::remove(dir / "perltmp/b.pl");
    Item(window.templateMenu(), "b.pl")->trigger();
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_NE(editor.scripted.shown[0].text.find("b.pl"), std::string::npos);
    EXPECT_EQ(window.script()->text(), "print 'c';\r\nprint 'd';\r\n");
}

// A template written on Linux is UTF-8: it shows as its characters, not as mojibake.
TEST_F(PerlWindowFixture, Utf8TemplatesAreReadAsTheTagMenusTemplates) {
    dir.write("perltmp/u.pl", "print '\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e';\n");  // 日本語
    dir.write("perltmp/s.pl", "print '\x93\xfa\x96\x7b\x8c\xea';\n");              // the same in Shift_JIS
    dir.write("perltmp/e.pl", "print '\xf0\x9f\x98\x80';\n");                        // an emoji
    TFrmPerl window(editor, host);
    Item(window.templateMenu(), "u.pl")->trigger();
    EXPECT_EQ(window.script()->text(), "print '\x93\xfa\x96\x7b\x8c\xea';\r\n");
    Item(window.templateMenu(), "s.pl")->trigger();
    EXPECT_EQ(window.script()->text(), "print '\x93\xfa\x96\x7b\x8c\xea';\r\n");
    EXPECT_TRUE(editor.scripted.shown.empty());
    Item(window.templateMenu(), "e.pl")->trigger();
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_NE(editor.scripted.shown[0].text.find("the character \"\xf0\x9f\x98\x80\" (U+1F600) has no Shift_JIS form"),
              std::string::npos) << editor.scripted.shown[0].text;
    EXPECT_EQ(window.savePath(), dir.appDir() + "perltmp/s.pl");
}

TEST_F(PerlWindowFixture, SaveAsTemplateWritesTheScriptAndRebuildsTheMenuOnce) {
    dir.write("perltmp/sub/c.pl", "1;\n");
    TFrmPerl window(editor, host);
    window.N3Click();
    EXPECT_EQ(window.script()->text(), "");
    EXPECT_EQ(window.savePath(), dir.appDir() + "perltmp");
    window.script()->setText("print 1;\r\nprint 2;");
    editor.scripted.values.push_back(dir.appDir() + "perltmp/new");
    window.N2Click();

    EXPECT_EQ(editor.scripted.shown.back().kind, "save");
    EXPECT_EQ(Read(dir / "perltmp/new.pl"), "print 1;\nprint 2;\n");
    EXPECT_EQ(window.savePath(), dir.appDir() + "perltmp/new.pl");
    window.RebuildTemplateMenu();
    EXPECT_EQ(Dump(window.templateMenu()), "new.pl sub[c.pl]");
    EXPECT_EQ(window.templatePaths().size(), 2u);
    // The submenus of earlier builds are gone, not just unhooked.
    EXPECT_EQ(window.templateMenu()->findChildren<QMenu*>().size(), 1);

    // A cancelled dialog writes nothing.
    window.N2Click();
    EXPECT_EQ(Read(dir / "perltmp/new.pl"), "print 1;\nprint 2;\n");
}

TEST_F(PerlWindowFixture, GeometryRoundTripAndTheEditorsLook) {
    {
        TFrmPerl fresh(editor, host);
        EXPECT_EQ(fresh.size(), QSize(390, 260));
        EXPECT_EQ(fresh.script()->palette().color(QPalette::Base), QColor(Qt::black));
    }
    auto& s = editor.settingsList;
    for (auto [key, value] : {std::pair{"PlWidth", "500"}, {"PlHeight", "321"}, {"PlLeft", "40"}, {"PlTop", "57"},
                              {"Color", "16711680"}, {"FCharSet", "128"}, {"FColor", "255"}, {"FSize", "15"}})
        s.setValue(key, value);
    TFrmPerl window(editor, host);
    EXPECT_EQ(window.geometry().size(), QSize(500, 321));
    EXPECT_EQ(window.pos(), QPoint(40, 57));
    EXPECT_EQ(window.script()->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(window.script()->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(window.script()->font().pointSize(), 15);

    window.move(70, 80);
    window.resize(410, 300);
    platform::SettingsList stored;
    window.storeSettings(stored);
    for (auto [key, value] : {std::pair{"PlWidth", "410"}, {"PlHeight", "300"}, {"PlLeft", "70"}, {"PlTop", "80"}})
        EXPECT_EQ(stored.value(key), value) << key;
}

// Through the editor's build part: the real console runs the real perl.
TEST_F(PerlWindowFixture, ScriptOnTheDocumentAndOnTheClipboardShowsItsOutputInTheConsole) {
    fs::create_directory(dir / "registry");
    platform::WindowRegistry registry(dir / "registry");
    Toolchain toolchain(editor, registry);
    TFrmPerl& window = *toolchain.perlWindow();
    window.script()->setText("open(my $in, '<', '%target%') or die;\r\nprint map { \"<$_>\" } grep { /aa/ } <$in>;");
    editor.text = "aa one\r\nno\r\nsecond aa";
    window.Perl1Click();
    EXPECT_EQ(toolchain.console()->outputText(), "<aa one\r\n><second aa\r\n>");

    toolchain.console()->clearOutput();
    QApplication::clipboard()->setText(QString::fromUtf8("clip aa\n\xe6\xbc\xa2" "aa"));
    window.Perl2Click();
    // The clipboard's kanji reaches the script as Shift_JIS.
    EXPECT_EQ(Read(dir / "qel.tmp"), "clip aa\r\n\x8a\xbf" "aa\r\n");
    EXPECT_EQ(toolchain.console()->outputText(), "<clip aa\r\n><\x8a\xbf" "aa\r\n>");

    platform::SettingsList stored;
    toolchain.storeSettings(stored);
    EXPECT_EQ(stored.value("PlWidth"), "390");
}
