/*
 * Checks the rewrites at two levels: the bare chain through Chain, and whole translations through
 * Translator, which also takes rule lines, resolves includes and turns a chain error into a failed
 * result. The table tests compare text byte for byte, so a blank or line end that changes in a
 * rewrite fails its row. Each row starts from its own text, and SCOPED_TRACE names the row that
 * failed.
 */
#include "Translator.h"

#include "AtomicFile.h"
#include "GeneratedSource.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

using namespace wendro;

namespace {

// Runs the rewrite chain on one line of text without includes or rules.
std::string Chain(std::string t) {
    // RunRewriteChain changes its argument in place; t is a copy, so the table rows stay as
    // written. A TranslateError passes through to the caller, and the partly rewritten text is
    // lost with t.
    RunRewriteChain(t);
    return t;
}

// pos is a byte offset into the text as rewritten up to the failure, not into the input. In
// "if(a){b;}if(c){d;" the unclosed brace is at 14, but the first block has by then grown from 9
// bytes to the 14 of "if a: b;endif:", so 19 is expected.
struct ErrorCase {
    const char* name;
    std::string text;
    std::string message;
    size_t pos;
};

}  // namespace

TEST(TranslatorRewrites, WorkedExamples) {
    struct Row {
        const char* name;
        std::string in, out;
    };
    // The blanks in the expected text are what brackets turn into. In the first row "(" becomes a
    // blank, ")" a colon, "{" a blank, the "}" before else a blank, the "{" after else a colon and
    // the last "}" "endif:". With a blank between "}" and else, the block is closed at once and
    // the else part stays as it was.
    const Row rows[] = {
        {"if / else", "if(a==1){b=2;}else{b=3;}", "if a==1: b=2; else:b=3;endif:"},
        {"if", "if(a){b=1;}", "if a: b=1;endif:"},
        {"for", "for(i=1 to 10){s=s+i;}", "for i=1 to 10 :s=s+i;next:"},
        {"do", "do{a=a+1;}", "do:a=a+1;loop "},
        {"switch", "switch(k){case 1:a=1;}", "switch k :case 1:a=1;\nendselect:"},
        {"while", "while(a<10){a=a+1;}", "while a<10 :a=a+1;endwhile:"},
        {"dim", "dim a[10],b[20];", "Dim a[10]:Dim b[20];"},
        {"const", "const A=1,B=2;", "`onst\n#constant A=1\n#constant B=2\n"},
        {"type", "type pt{x#,y#,n$}", "Type pt\nx# as float:y# as float:n$ as string\nendtype: "},
        {"sub", "sub f(a){b=a;exitfunction b;}", "Sub f(a):b=a;exitfunction b;\nendfunction 0:"},
        {"sub returning a string", "sub f$(a){exitfunction a$;}", "Sub f$(a):exitfunction a$;\nendfunction \"\":"},
        {"else with a blank is not an else", "if(x){a=1;} else {b=2;}", "if x: a=1;endif: else {b=2;}"},
        {"keyword inside a longer word", "motif(x){y=1;}", "motif x: y=1;endif:"},
        {"nested if in for", "for(i=0 to 3){if(i){a=1;}}", "for i=0 to 3 :if i: a=1;endif:next:"},
        {"comment removed", "a=1;/* x */b=2;", "a=1;b=2;"},
        {"slash star slash is a whole comment", "/*/ x */", " x */"},
        {"dim spanning lines", "dim a[1],\r\nb[2];", "Dim a[1]:Dim \r\nb[2];"},
        {"removing a comment joins a slash and a star", "x//* a */* b */c", "xc"},
        {"joined twice", "//* a */*/* b */c*/d", "* b */c*/d"},
        {"a lead byte takes the slash after it", "a/\x83/* a */*b*/", "a/\x83/* a *"},
        {"a keyword split by inserted text is none", "const A=const,B=1;", "`onst\n#constant A=const\n#constant B=1\n"},
        {"nested if with else", "if(a){if(b){c;}}else{d;}e;", "if a: if b: c;endif: else:d;endif:e;"},
        {"dim within dim", "dim a[1],dim b[2],c[3];", "Dim a[1]:Dim Dim b[2]:Dim c[3];"},
        {"type with an empty field", "type t{a$,,b#}", "Type t\na$ as string: as integer:b# as float\nendtype: "},
        // Not a second type block where the suffix follows a field named ...type.
        {"a field whose name ends in type", "type t{mytype,x}", "Type t\nmytype as integer:x as integer\nendtype: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Chain(row.in), row.out);
    }
}

TEST(TranslatorRewrites, DoubleByteCharactersAreSteppedOverWhole) {
    // マ is 0x83 0x7D and ボ 0x83 0x7B: their trail bytes are "}" and "{".
    const std::string ma = "\x83\x7D", bo = "\x83\x7B";
    // A scan byte by byte would take the trail byte of ma for the closing brace and put "endif:"
    // inside the string.
    EXPECT_EQ(Chain("if(a){s$=\"" + ma + bo + "\";}"), "if a: s$=\"" + ma + bo + "\";endif:");
    EXPECT_EQ(Chain("do{a=\"" + bo + "\";}"), "do:a=\"" + bo + "\";loop ");
    // A keyword's letters in a trail byte: 0x83 0x69 is a katakana, not "i".
    const std::string kanaI = "\x83\x69";
    // Read as single bytes this holds "if(x)" with no brace after it, so the unchanged text shows
    // both that nothing was rewritten and that no "not {" was thrown.
    EXPECT_EQ(Chain(kanaI + "f(x)"), kanaI + "f(x)");
}

TEST(TranslatorRewrites, ErrorsNameTheProblemAndWhereTheScanStarted) {
    const ErrorCase rows[] = {
        {"no open brace", "if(a)b=1;", "not {", 4},
        {"no close brace", "if(a){b=1;", "not }", 5},
        {"no close paren", "for(i=1 to 3{", "not )", 0},
        {"no comment end", "a;/* b", "not */", 2},
        {"const without semicolon", "const A=1,B=2", "not ;", 0},
        {"dim without semicolon", "x;dim a[1],b[2]", "not ;", 2},
        {"type never closed", "type t{a,b", "not }", 6},
        {"after an insertion", "if(a){b;}if(c){d;", "not }", 19},
        {"after insertions of two kinds", "for(i=0 to 1){do{x;}}while(y){z;", "not }", 37},
        {"comment after a removed one", "/*a*/x/* b", "not */", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            // The result is dropped because the call has to throw; coming back from it is recorded
            // as a failure, and the loop goes on with the next row.
            Chain(row.text);
            ADD_FAILURE() << "no error";
        } catch (const TranslateError& e) {
            EXPECT_EQ(std::string(e.what()), row.message);
            EXPECT_EQ(e.pos(), row.pos);
        }
    }
}

TEST(Translator, ChainMarksTheErrorInThePartlyRewrittenText) {
    Translator t({});
    auto r = t.Translate({"a=1;", "if(a)b=1;"}, "/");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorText, "not {");
    EXPECT_EQ(r.text, "a=1;\r\nif a<*>:b=1;\r\n");
    // The caret is one past the start of the marker. "a=1;" with CR LF takes 6 bytes and "if a" 4,
    // so the marker stands at 10 and the caret is 11.
    EXPECT_EQ(r.caret, r.text.find("<*>") + 1);
}

TEST(Translator, IncludesOneLevelAndAMissingInclude) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("wendro-inc-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // deeper.g is not written here, so a translation that succeeds with its include line still in
    // the text shows that includes inside an included file are not followed.
    platform::WriteFileAtomic(dir / "lib.g", "x=1;\n#include \"deeper.g\"\n");
    Translator t({});
    auto ok = t.Translate({"#include \"lib.g\"", "y=2;"}, dir.string() + "/");
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.text, "x=1;\r\n#include \"deeper.g\"\r\n\r\ny=2;\r\n");

    auto missing = t.Translate({"#include \"none.g\"", "y=2;"}, dir.string() + "/");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.errorText, dir.string() + "/none.g");
    // A failed include leaves only the marker: neither the include line nor the "y=2;" after it is
    // in the text.
    EXPECT_EQ(missing.text, "<*>");
    std::filesystem::remove_all(dir);
}

// The rewrites build each pass's text once; the text must stay what inserting at every
// hit gave. The expected file is that earlier output for 1,600 generated lines.
TEST(TranslatorRewrites, LongSourceGivesTheSameTextAsBefore) {
    // The lines have to be the same on every run; a change to GeneratedSourceLines needs a new
    // expected file.
    auto r = Translator({}).Translate(GeneratedSourceLines(1600), "/");
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.text, *platform::ReadFileBytes(WENDRO_TESTDATA "/generated1600.expected"));
}

// The shipped rule files put the target languages' keywords where the core leaves
// others: DarkBASIC Pro and AGK BASIC both write function and select. A keyword is
// changed only where a statement starts, and nothing inside a string literal.
TEST(Translator, ShippedRuleFilesGiveTheTargetLanguagesKeywords) {
    struct Row {
        const char* name;
        std::string in, out;
    };
    // These rows have to hold for both rule files, so what differs between the two languages, the
    // array brackets, is kept in tables of its own below.
    const Row common[] = {
        {"if / else", "if(a==1){b=2;}else{b=3;}", "if a=1: b=2; else:b=3;endif:"},
        {"if", "if(a){b=1;}", "if a: b=1;endif:"},
        {"for", "for(i=1 to 10){s=s+i;}", "for i=1 to 10 :s=s+i;next:"},
        {"do", "do{a=a+1;}", "do:a=a+1;loop "},
        {"switch", "switch(k){case 1:a=1;}", "select k :case 1:a=1;\nendselect:"},
        {"while", "while(a<10){a=a+1;}", "while a<10 :a=a+1;endwhile:"},
        {"const", "const A=1,B=2;", "`onst\n#constant A=1\n#constant B=2\n"},
        {"type", "type pt{x#,y#,n$}", "Type pt\nx# as float:y# as float:n$ as string\nendtype: "},
        {"sub", "sub f(a){b=a;exitfunction b;}", "function f(a):b=a;exitfunction b;\nendfunction 0:"},
        {"sub after a statement", "a=1; sub f(a){b=a;}", "a=1; function f(a):b=a;\nendfunction 0:"},
        // The do rewrite leaves "loop " and the next statement on one line.
        {"switch after a do", "do{a=a+1;}switch(k){case 1:b=1;}", "do:a=a+1;loop select k :case 1:b=1;\nendselect:"},
        {"sub after a do", "do{a=a+1;}sub f(a){b=a;}", "do:a=a+1;loop function f(a):b=a;\nendfunction 0:"},
        {"operators", "if(a!=1&&b||c){x;}", "if a<>1 and b or c: x;endif:"},
        {"a keyword in a string", "print \"Sub total\";", "print \"Sub total\";"},
        {"a keyword after a separator in a string", "print \"a;switch b\";", "print \"a;switch b\";"},
        {"operators in a string", "s$=\"a==b && c!=d || e\";", "s$=\"a==b && c!=d || e\";"},
        {"a keyword inside a word", "x=MySub +1;", "x=MySub +1;"},
    };
    // DarkBASIC Pro takes arrays with round brackets, AGK with square ones.
    const Row darkBasic[] = {
        {"dim", "dim a[10],b[20];", "Dim a(10):Dim b(20);"},
        {"array elements", "x=a[1]+b[2];", "x=a(1)+b(2);"},
        {"nested elements", "x=a[b[i]+1];", "x=a(b(i)+1);"},
        {"brackets in a string", "s$=\"[1]\";x=a[1];", "s$=\"[1]\";x=a(1);"},
    };
    const Row agk[] = {
        {"dim", "dim a[10],b[20];", "Dim a[10]:Dim b[20];"},
        {"array elements", "x=a[1]+b[2];", "x=a[1]+b[2];"},
    };
    // rows is a reference to the array itself, so one lambda takes tables of different lengths and
    // the loop still knows where each ends. The translator is built once per rule file and reused
    // for its rows.
    const auto check = [](const char* file, const auto& rows) {
        const Translator translator(SplitLines(*platform::ReadFileBytes(std::string(WENDRO_RULES_DIR "/") + file)));
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(file) + ": " + row.name);
            auto r = translator.Translate({row.in}, "/");
            // A failed ASSERT returns from the lambda only: the remaining rows of this table are
            // skipped, but the later check calls still run.
            ASSERT_TRUE(r.ok) << r.errorText;
            EXPECT_EQ(r.text, row.out + "\r\n");
        }
    };
    for (const char* file : {"replace.def", "replace2.def"}) check(file, common);
    check("replace.def", darkBasic);
    check("replace2.def", agk);
}
