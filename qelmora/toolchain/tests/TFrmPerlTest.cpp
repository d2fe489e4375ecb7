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

// Emits the signal by hand, because a submenu fills itself on aboutToShow and nothing is really
// popped up here.
QMenu* Opened(QMenu* sub) {
    emit sub->aboutToShow();
    return sub;
}

// "caption" for an item, "caption[...]" for a submenu, opened as a user opens it.
std::string Dump(const QMenu* menu) {
    std::string out;
    for (const QAction* a : menu->actions()) {
        if (!out.empty()) out += ' ';
        out += a->text().toStdString();
        if (a->menu()) out += "[" + Dump(Opened(a->menu())) + "]";
    }
    return out;
}

// Looks at one level only and opens nothing, so the items of a subfolder are found only after its
// submenu was opened. The caption is compared as stored, with "&" doubled. Gives null when there
// is no such item.
QAction* Item(const QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// The test folder and the fake editor come in through PerlEditor; the host records what the window
// asks to run, without running it.
struct PerlWindowFixture : ::testing::Test, PerlEditor {
    RecordingHost host;
};

}  // namespace

TEST_F(PerlWindowFixture, TemplateMenuShowsTheFolderSortedAndLoadsAClickedScript) {
    dir.write("perltmp/b.pl", "print 'b';\n");
    dir.write("perltmp/A&B.pl", "print 'a';\n");
    dir.write("perltmp/sub/c.pl", "print 'c';\nprint 'd';\n");
    // The link's ".." is resolved from "sub", so it leads back to perltmp. A menu that followed it
    // would nest sub, up, sub without end; the dump below shows that "up" is left out.
    fs::create_directory_symlink("..", dir / "perltmp/sub/up");
    TFrmPerl window(editor, host);
    // The subfolder is read when its submenu first opens.
    EXPECT_TRUE(Item(window.templateMenu(), "sub")->menu()->actions().isEmpty());
    // Only the two files at the top are known so far. Dump opens "sub", which reads c.pl and
    // brings the count to three.
    EXPECT_EQ(window.templatePaths().size(), 2u);
    // Qt takes a single "&" in a caption as a shortcut mark, so the file name A&B.pl has to appear
    // as "A&&B.pl".
    EXPECT_EQ(Dump(window.templateMenu()), "A&&B.pl b.pl sub[c.pl]");
    EXPECT_EQ(window.templatePaths().size(), 3u);

    QAction* sub = Item(window.templateMenu(), "sub");
    ASSERT_TRUE(sub && sub->menu());
    Item(sub->menu(), "c.pl")->trigger();
    // The file has bare line feeds; the window holds its script with CR LF.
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
    // The script is kept as Shift_JIS bytes whatever the file's encoding: the nine UTF-8 bytes of
    // the three characters become six, the same six that s.pl holds already.
    EXPECT_EQ(window.script()->text(), "print '\x93\xfa\x96\x7b\x8c\xea';\r\n");
    Item(window.templateMenu(), "s.pl")->trigger();
    EXPECT_EQ(window.script()->text(), "print '\x93\xfa\x96\x7b\x8c\xea';\r\n");
    EXPECT_TRUE(editor.scripted.shown.empty());
    Item(window.templateMenu(), "e.pl")->trigger();
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_NE(editor.scripted.shown[0].text.find("the character \"\xf0\x9f\x98\x80\" (U+1F600) has no Shift_JIS form"),
              std::string::npos) << editor.scripted.shown[0].text;
    // The refused e.pl must not become the save path, so it still names the last template that did
    // load.
    EXPECT_EQ(window.savePath(), dir.appDir() + "perltmp/s.pl");
}

// The Tag menu's caps: above 32 MB or with control bytes a template is refused unread
// or unshown; above 4 MB the user is asked, No as default.
TEST_F(PerlWindowFixture, TemplatesAreCappedAsTheTagMenusAre) {
    dir.write("perltmp/big.pl", std::string(5 << 20, '#'));
    dir.write("perltmp/ctrl.pl", "print 1;\x01\n");
    // The explicit length 9 keeps the NUL after the eight characters of "print 1;"; without it the
    // string would end before the NUL.
    dir.write("perltmp/nul.pl", std::string("print 1;\0", 9));
    dir.write("perltmp/huge.pl", "");
    // Growing an empty file gives it its size, 33 * 1048576 = 34603008 bytes, without building
    // that much text in memory.
    fs::resize_file(dir / "perltmp/huge.pl", (33u << 20));
    const auto named = [&](const char* name) { return "The template \"" + (dir / "perltmp" / name).string() + "\" "; };
    const struct {
        const char* name;
        std::vector<platform::Answer> answers;
        std::vector<std::string> shown;
        bool loaded;
    } rows[] = {
        {"big.pl", {}, {named("big.pl") + "is 5 MB. Load it?"}, false},
        {"big.pl", {platform::Answer::Yes}, {named("big.pl") + "is 5 MB. Load it?"}, true},
        {"huge.pl", {}, {named("huge.pl") + "is larger than 32 MB (34603008 bytes); the script was not changed."}, false},
        {"ctrl.pl", {}, {named("ctrl.pl") + "is no text file (it holds the control byte 0x01); the script was not changed."},
         false},
        {"nul.pl", {}, {named("nul.pl") + "is no text file (it holds NUL bytes); the script was not changed."}, false},
    };
    TFrmPerl window(editor, host);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.answers.empty() ? "" : " Yes"));
        // Empties the script first, so that a template that was not loaded leaves "" and not the
        // text of the row before.
        window.N3Click();
        editor.scripted.shown.clear();
        // The first "big.pl" row scripts no answer, so it checks what happens when nobody says
        // Yes: the script stays empty.
        editor.scripted.answers.assign(row.answers.begin(), row.answers.end());
        Item(window.templateMenu(), row.name)->trigger();
        std::vector<std::string> shown;
        for (const auto& m : editor.scripted.shown) shown.push_back(m.text);
        EXPECT_EQ(shown, row.shown);
        // at() throws when nothing was shown, where the failed EXPECT_EQ above would let the test
        // go on to a missing element.
        const platform::MessageStyle style = editor.scripted.shown.at(0).style;
        // The size question is the one message that can be answered; the others are refusals and
        // carry the Stop icon.
        if (row.shown[0].ends_with("Load it?"))
            EXPECT_EQ(style.defaultAnswer, platform::Answer::No);
        else
            EXPECT_EQ(style.icon, platform::Icon::Stop);
        if (row.loaded)
            EXPECT_EQ(window.script()->totalBytes(), 5 << 20);
        else
            EXPECT_EQ(window.script()->text(), "");
    }
}

// A template keeps its encoding and line ends: an unedited one saves as it was, a
// cleared script is Shift_JIS again.
TEST_F(PerlWindowFixture, SaveAsTemplateWritesTheTemplateAsItWas) {
    // utf8.pl holds 〜 (U+301C) and bom.pl holds ～ (U+FF5E), which share the Shift_JIS cell 0x8160.
    // The script's bytes alone cannot tell them apart, so the form kept beside the script has to.
    // It also has to keep the byte order mark and the kind of line end.
    const struct {
        const char* name;
        std::string bytes;
        const char* encoding;
    } rows[] = {
        {"utf8.pl", "use utf8;\nprint '日本〜';\n", "UTF8"},
        {"bom.pl", "\xEF\xBB\xBFuse utf8;\r\nprint '～';\r\n", "UTF8"},
        {"sjis.pl", "print '\x93\xfa\x96\x7b';\r\n", "SJIS"},
        {"ascii.pl", "print 1;\n", "SJIS"},
    };
    for (const auto& row : rows) dir.write(std::string("perltmp/") + row.name, row.bytes);
    fs::create_directory(dir / "saved");
    TFrmPerl window(editor, host);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Item(window.templateMenu(), row.name)->trigger();
        EXPECT_EQ(window.scriptForm().encoding, row.encoding);
        // The scripted value answers the save dialog. It names another folder, so the comparison
        // below reads a file that this save wrote and not the template itself.
        editor.scripted.values.push_back(dir.appDir() + "saved/" + row.name);
        window.N2Click();
        EXPECT_EQ(Read(dir / "saved" / row.name), row.bytes);
    }
    // Only save dialogs may have come up: a template that can go back as it was needs no question.
    for (const auto& shown : editor.scripted.shown) EXPECT_EQ(shown.kind, "save");
    window.N3Click();
    EXPECT_EQ(window.scriptForm(), ScriptForm{});
}

// A UTF-8 template that writes one cell in two ways cannot be written back as it was:
// the user is asked before it becomes the script, No as default.
TEST_F(PerlWindowFixture, ATemplateThatCannotBeWrittenBackAsItWasIsLoadedOnlyWhenTheUserSaysSo) {
    // One 〜 and two ～ all become the cell 0x8160, and a save can turn that cell back into only one
    // of them.
    dir.write("perltmp/mixed.pl", "print '〜～～';\n");
    TFrmPerl window(editor, host);
    // The text the window starts with, kept to show that an unanswered question leaves the script
    // alone.
    const std::string sample = window.script()->text();
    Item(window.templateMenu(), "mixed.pl")->trigger();
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].text,
              "The template \"" + (dir / "perltmp/mixed.pl").string() +
                  "\" writes some characters in two ways that the window keeps as one; qel.pl and a save write one: "
                  "〜 (U+301C) becomes ～ (U+FF5E). Load it?");
    EXPECT_EQ(editor.scripted.shown[0].style.defaultAnswer, platform::Answer::No);
    EXPECT_EQ(window.script()->text(), sample);
    // Nothing was loaded, so the save path is still the folder and names no file.
    EXPECT_EQ(window.savePath(), dir.appDir() + "perltmp");
    editor.scripted.answers.push_back(platform::Answer::Yes);
    Item(window.templateMenu(), "mixed.pl")->trigger();
    EXPECT_EQ(window.script()->text(), "print '\x81\x60\x81\x60\x81\x60';\r\n");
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
    // The name was given without an extension and the save added ".pl". The cleared script has the
    // default form, so CR LF goes out as a line feed, and the last line gets the line end it
    // lacked.
    EXPECT_EQ(Read(dir / "perltmp/new.pl"), "print 1;\nprint 2;\n");
    EXPECT_EQ(window.savePath(), dir.appDir() + "perltmp/new.pl");
    // A second build after the one the save made; left-over items would show twice in the dump,
    // and left-over paths would raise the count.
    window.RebuildTemplateMenu();
    EXPECT_EQ(Dump(window.templateMenu()), "new.pl sub[c.pl]");
    EXPECT_EQ(window.templatePaths().size(), 2u);
    // The submenus of earlier builds are gone, not just unhooked.
    EXPECT_EQ(window.templateMenu()->findChildren<QMenu*>().size(), 1);

    // A cancelled dialog writes nothing.
    window.N2Click();
    // The first save used up the one scripted path, so the second dialog returned none and counts
    // as cancelled.
    EXPECT_EQ(Read(dir / "perltmp/new.pl"), "print 1;\nprint 2;\n");
}

TEST_F(PerlWindowFixture, GeometryRoundTripAndTheEditorsLook) {
    {
        // Without stored settings the window falls back to its own size and a black background.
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
    // Stored colors have red in the lowest byte: 16711680 is 0xFF0000, which is pure blue, and 255
    // is pure red.
    EXPECT_EQ(window.script()->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(window.script()->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(window.script()->font().pointSize(), 15);

    window.move(70, 80);
    window.resize(410, 300);
    // A separate, empty list, so the values checked can only come from the window and not from the
    // settings it read.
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
    // The script reads the file put in place of %target% and prints each line holding "aa" between
    // < and >, so the output shows where lines begin and end.
    window.script()->setText("open(my $in, '<', '%target%') or die;\r\nprint map { \"<$_>\" } grep { /aa/ } <$in>;");
    editor.text = "aa one\r\nno\r\nsecond aa";
    window.Perl1Click();
    // "no" is filtered out, and "second aa" has gained a CR LF that the document's last line did
    // not have.
    EXPECT_EQ(toolchain.console()->outputText(), "<aa one\r\n><second aa\r\n>");

    toolchain.console()->clearOutput();
    // The literal is split because "aa" are hex digits too and would otherwise be read as part of
    // the \xa2 escape.
    QApplication::clipboard()->setText(QString::fromUtf8("clip aa\n\xe6\xbc\xa2" "aa"));
    window.Perl2Click();
    // The clipboard's kanji reaches the script as Shift_JIS.
    EXPECT_EQ(Read(dir / "qel.tmp"), "clip aa\r\n\x8a\xbf" "aa\r\n");
    // The console was cleared after the first run, so this is the output of the clipboard run
    // alone.
    EXPECT_EQ(toolchain.console()->outputText(), "<clip aa\r\n><\x8a\xbf" "aa\r\n>");

    platform::SettingsList stored;
    toolchain.storeSettings(stored);
    EXPECT_EQ(stored.value("PlWidth"), "390");
}

// A clipboard character without a Shift_JIS form would reach the script as "?": the
// window names the first, with its line, and asks; No is the default and runs nothing.
TEST_F(PerlWindowFixture, ClipboardCharactersWithoutAShiftJisFormAreAskedAbout) {
    TFrmPerl window(editor, host);
    // The first row needs no question: 〜 has a Shift_JIS cell and ¥ becomes the byte 0x5C, written
    // here as a backslash. In the others the question names the first character that has no form,
    // counting lines from 1.
    const struct {
        const char* clip;
        const char* question;  // "" when nothing is asked
        const char* input;     // qel.tmp after Yes
    } rows[] = {
        {"〜 ¥100 様", "", "\x81\x60 \\100 \x97\x6c\r\n"},
        {"髙橋 様 〜 ¥100 😀",
         "Line 1 of the clipboard holds the character \"髙\" (U+9AD9), which has no Shift_JIS form; the script would "
         "read \"?\" for it and for any other such character. Run it anyway?",
         "?\x8b\xb4 \x97\x6c \x81\x60 \\100 ?\r\n"},
        {"ok\r\nsmile 😀\n",
         "Line 2 of the clipboard holds the character \"😀\" (U+1F600), which has no Shift_JIS form; the script would "
         "read \"?\" for it and for any other such character. Run it anyway?",
         "ok\r\nsmile ?\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.clip);
        QApplication::clipboard()->setText(QString::fromUtf8(row.clip));
        // The file of the row before has to go, or it would hide whether this press wrote one.
        fs::remove(dir / "qel.tmp");
        host.runs.clear();
        editor.scripted.shown.clear();
        window.Perl2Click();
        if (*row.question) {
            ASSERT_EQ(editor.scripted.shown.size(), 1u);
            EXPECT_EQ(editor.scripted.shown[0].text, row.question);
            EXPECT_EQ(editor.scripted.shown[0].caption, "Perl");
            EXPECT_EQ(editor.scripted.shown[0].style.defaultAnswer, platform::Answer::No);
            // Without a Yes the press must stop before the file is written, not just before perl
            // starts.
            EXPECT_TRUE(host.runs.empty());
            EXPECT_FALSE(fs::exists(dir / "qel.tmp"));
            editor.scripted.answers.push_back(platform::Answer::Yes);
            window.Perl2Click();
        } else {
            EXPECT_TRUE(editor.scripted.shown.empty());
        }
        // One run on both paths: the single press of a row without a question, or the second press
        // after Yes.
        EXPECT_EQ(host.runs.size(), 1u);
        // An emoji takes two UTF-16 units in a QString but must give one "?", as a single
        // character does.
        EXPECT_EQ(Read(dir / "qel.tmp"), row.input);
    }
}
