// The Perl window's runs with the real perl: the scratch files, their modes, and the
// scripts shipped in "perltmp/".
#include "FakeEditor.h"
#include "PerlScript.h"
#include "SqlCommand.h"
#include "TestFiles.h"
#include "TextUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qelmora;
namespace fs = std::filesystem;

namespace {

// Gives the permission bits alone. A failed stat gives 0, so a missing file cannot pass a
// comparison with 0600.
unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// gtest builds a new fixture object for each test, so the runs, output and raise count kept in
// host start afresh. Within one test they add up, and a test that runs several scripts has to
// clear the output itself.
struct PerlFixture : ::testing::Test, PerlEditor {
    RealHost host;
};

}  // namespace

// AsLines turns CR, LF and CR LF alike into the given break and adds one at the end of a text that
// lacks it, while an empty text stays empty. Thus "a\rb\nc" becomes three lines, each ending in CR
// LF. The double-byte row holds a trail byte equal to a backslash, which must come through
// unchanged.
TEST(AsLinesTest, EveryLineEndsInTheGivenBreak) {
    const struct {
        const char* name;
        const char* text;
        const char* saved;
    } rows[] = {
        {"empty", "", ""},
        {"one line", "a", "a\r\n"},
        {"break kept once", "a\r\n", "a\r\n"},
        {"mixed breaks", "a\rb\nc", "a\r\nb\r\nc\r\n"},
        {"empty lines kept", "a\r\n\r\n\r\nb", "a\r\n\r\n\r\nb\r\n"},
        {"double-byte characters", "\x95\x5c\r\n\x8a\xbf", "\x95\x5c\r\n\x8a\xbf\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AsLines(row.text, "\r\n"), row.saved);
    }
    // The other direction: CR LF shrinks to LF, and the last line still gains its break.
    EXPECT_EQ(AsLines("a\r\nb", "\n"), "a\nb\n");
}

TEST_F(PerlFixture, ScriptRunsOnTheTextInTheEditorsFolderWithPrivateFiles) {
    // An old world-readable "qel.tmp" must not keep its mode.
    Write(dir / "qel.tmp", "old");
    // The mode is set outright, because the umask would otherwise decide what the old file starts
    // with.
    ASSERT_EQ(chmod((dir / "qel.tmp").c_str(), 0644), 0);
    // The script has CR LF breaks, no final break and the mark twice, once inside a double-quoted
    // Perl string and once as the file name to open.
    const std::string script =
        "print \"reading %target%\\n\";\r\n"
        "open(my $in, '<', '%target%') or die;\r\n"
        "while (<$in>) { print \"[$_]\" if /aa/ }";
    // Shift_JIS kanji and a line without a final break.
    editor.text = "xaax\r\n\x8a\xbf\x8e\x9a\r\naa\x95\x5c";
    ASSERT_TRUE(RunPerlScript(editor, host, script, editor.text));

    // Of the three lines, the first and the last contain "aa". The last one prints with a CR LF
    // that the editor's text did not have, since it was added when the text was written out.
    EXPECT_EQ(host.output, "reading qel.tmp\n[xaax\r\n][aa\x95\x5c\r\n]");
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0].argv, (std::vector<std::string>{"perl", editor.app + "qel.pl"}));
    // The script opens the bare name "qel.tmp", which is found because perl's working folder is
    // the one holding the scratch files.
    EXPECT_EQ(host.runs[0].cwd, editor.app);
    EXPECT_FALSE(host.runs[0].sqlMode);
    EXPECT_EQ(host.raised, 1);  // the output is seen, whatever hid the console
    EXPECT_EQ(Read(dir / "qel.tmp"), "xaax\r\n\x8a\xbf\x8e\x9a\r\naa\x95\x5c\r\n");
    // The two files differ in their breaks: the script is written with LF, the text with CR LF.
    EXPECT_EQ(Read(dir / "qel.pl"),
              "print \"reading qel.tmp\\n\";\nopen(my $in, '<', 'qel.tmp') or die;\nwhile (<$in>) { print \"[$_]\" if /aa/ }\n");
    EXPECT_EQ(ModeOf(dir / "qel.tmp"), 0600u);
    EXPECT_EQ(ModeOf(dir / "qel.pl"), 0600u);
}

// Both refusals must come before the scratch files are touched. A perl that is still running may
// be reading "qel.tmp", so its content has to survive a second attempt.
TEST_F(PerlFixture, NothingIsWrittenWithoutPerlOrWhileTheConsoleRuns) {
    Write(dir / "qel.tmp", "being read");
    editor.settingsList.setValue("Extpl", "");
    EXPECT_FALSE(RunPerlScript(editor, host, "print 1;", "text"));
    host.busy = true;
    // The setting is filled again, so that the busy console is the one remaining reason to refuse.
    editor.settingsList.setValue("Extpl", "perl \"%f\" %a");
    EXPECT_FALSE(RunPerlScript(editor, host, "print 1;", "text"));

    ASSERT_EQ(editor.scripted.shown.size(), 2u);
    EXPECT_EQ(editor.scripted.shown[0].text, kNoPerlMessage);
    EXPECT_EQ(editor.scripted.shown[0].caption, "Perl");
    EXPECT_EQ(editor.scripted.shown[1].text, "running...");
    // One raise for two refusals: the busy one brings the console forward, the missing setting
    // does not.
    EXPECT_EQ(host.raised, 1);
    EXPECT_TRUE(host.runs.empty());
    EXPECT_EQ(Read(dir / "qel.tmp"), "being read");
    EXPECT_FALSE(fs::exists(dir / "qel.pl"));
}

TEST_F(PerlFixture, AFailedWriteStopsTheRunAndLeavesTheScriptAlone) {
    // A folder under the scratch file's name makes writing the text fail. The text is written
    // before the script, so the old "qel.pl" must still be there after the exception.
    fs::create_directory(dir / "qel.tmp");
    Write(dir / "qel.pl", "print 'old';\n");
    EXPECT_THROW(RunPerlScript(editor, host, "print 'new';", "text"), std::runtime_error);
    EXPECT_TRUE(host.runs.empty());
    EXPECT_EQ(Read(dir / "qel.pl"), "print 'old';\n");
}

TEST_F(PerlFixture, ShippedTemplatesRunOnTheirText) {
    const struct {
        const char* script;
        std::string text;
        std::string output;
    } rows[] = {
        // "\x83\x41" is a katakana whose trail byte is "A": no match inside it.
        {"grep.pl", "bAAb\r\n\x83\x41\x83\x41\r\nnone\r\nAa", "1: bAAb\n4: Aa\n"},
        {"sort.pl", "pear\r\n\r\nApple\r\nbanana\r\napple", "Apple\napple\nbanana\npear\n"},
        {"count.pl", "ab\r\n\x8a\xbf\x8e\x9a\xb1",
         "lines: 2\ncharacters: 5\nbytes: 7\nlongest line: 2 (3 characters)\n"},
        {"basic/jumps.pl",
         "10 PRINT \"GOTO 999\":GOTO 30\r\n20 IF A=1 THEN 40 ELSE 10\r\n"
         "30 ON X GOSUB 10,20,50 ' GOTO 77\r\n25 REM GOTO 88\r\n40 RETURN 60",
         "line 25: follows line 30\nline 30: jumps to line 50, which is missing\n"
         "line 40: jumps to line 60, which is missing\n5 lines, 7 jumps, 2 missing\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        // The host appends output from run to run, so the previous row's text has to go first.
        host.output.clear();
        RunPerlScript(editor, host, Read(fs::path(SHIPPED_PERL_TEMPLATES) / row.script), row.text);
        EXPECT_EQ(host.output, row.output);
    }
}

// A template's encoding decides how "qel.pl" and a saved template are written.
TEST(ScriptFormTest, ATemplateIsWrittenBackInItsOwnEncodingAndLineEnds) {
    const struct {
        const char* name;
        std::string bytes;
        const char* encoding;
        std::string shown;  // the window's Shift_JIS text
        std::string run;    // "qel.pl": the template's encoding, LF
    } rows[] = {
        {"UTF-8 with use utf8", "use utf8;\nprint '日本';\n", "UTF8", "use utf8;\r\nprint '\x93\xfa\x96\x7b';\r\n",
         "use utf8;\nprint '日本';\n"},
        {"UTF-8 with a byte-order mark and CR LF", "\xEF\xBB\xBFprint '〜';\r\n", "UTF8", "print '\x81\x60';\r\n",
         "\xEF\xBB\xBFprint '〜';\n"},
        {"Shift_JIS", "print '\x93\xfa';\r\nprint 2;", "SJIS", "print '\x93\xfa';\r\nprint 2;",
         "print '\x93\xfa';\nprint 2;\n"},
        {"ASCII is Shift_JIS", "print 1;\n", "SJIS", "print 1;\n", "print 1;\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string why;
        const std::optional<ScriptText> read = ReadScript(row.bytes, why);
        ASSERT_TRUE(read) << why;
        EXPECT_EQ(read->form.encoding, row.encoding);
        EXPECT_EQ(read->text, row.shown);
        // With true as the last argument the bytes are those for a run: LF breaks and a final one
        // added, as after "print 2;". The byte-order mark is absent from the shown text and comes
        // back through the form.
        EXPECT_EQ(ScriptBytes(read->text, read->form, true).bytes, row.run);
        // Saved unedited, a template that ends in a line break is its own bytes again.
        if (row.bytes.back() == '\n') EXPECT_EQ(ScriptBytes(read->text, read->form).bytes, row.bytes);
    }
    // A character the Shift_JIS window cannot show makes the whole read fail with a reason, so it
    // is not replaced by something that a later save would write into the template.
    std::string why;
    EXPECT_FALSE(ReadScript("print '\xf0\x9f\x98\x80';\n", why));
    EXPECT_EQ(why, "cannot be shown: the character \"\xf0\x9f\x98\x80\" (U+1F600) has no Shift_JIS form");
}

// A template beginning with "use utf8;" runs as the file itself runs under perl.
TEST_F(PerlFixture, AUtf8TemplateRunsAsUtf8) {
    const std::string file =
        "use utf8;\nbinmode(STDOUT, ':encoding(UTF-8)');\nopen(my $in, '<', '%target%') or die;\n"
        "my $word = '日本語';\nprint length($word), \" $word \", scalar(<$in>);\n";
    std::string why;
    const std::optional<ScriptText> read = ReadScript(file, why);
    ASSERT_TRUE(read) << why;
    // The form read with the template goes along with the text; it tells the run to write "qel.pl"
    // as UTF-8 although the text itself is Shift_JIS.
    ASSERT_TRUE(RunPerlScript(editor, host, read->text, "input", read->form));
    // The length is 3 because perl counted characters; without "use utf8;" taking effect it would
    // count the 9 bytes. The CR LF is the break added to "input" in the scratch file.
    EXPECT_EQ(host.output, "3 日本語 input\r\n");
    std::string expected = file;
    platform::ReplaceAll(expected, "%target%", "qel.tmp", platform::Charset::ShiftJis);
    EXPECT_EQ(Read(dir / "qel.pl"), expected);
}
