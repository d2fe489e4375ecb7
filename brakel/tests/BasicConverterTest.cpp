#include "BasicConverter.h"

#include "AtomicFile.h"
#include "Process.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace brakel {
namespace {

std::string Convert(const std::string& source, const std::vector<std::string>& rules = {}) {
    bregexp::TBRegExp re;
    return ConvertStructuredBasic(rules, source, re);
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An independent look at a numbered MSX BASIC program: returns what is wrong with it,
// or "" when the structure is sound.
std::string CheckBasicStructure(const std::string& program) {
    std::map<int, std::string> lines;
    int expected = 1;
    for (const std::string& line : SplitLines(program)) {
        if (line.size() > 255) return "line over 255 characters: " + line.substr(0, 20);
        size_t i = 0;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
        if (i == 0 || i >= line.size() || line[i] != ' ') return "no line number: " + line;
        const int number = std::stoi(line.substr(0, i));
        if (number != expected) return "line numbers not ascending from 1 at " + line;
        ++expected;
        const std::string body = Lower(line.substr(i + 1));
        if (body.find("begin") != std::string::npos || body.find("endif") != std::string::npos)
            return "block keyword left: " + line;
        for (size_t p = body.find('*'); p != std::string::npos; p = body.find('*', p + 1))
            if (p + 1 < body.size() && std::isalpha(static_cast<unsigned char>(body[p + 1])))
                return "label left: " + line;
        lines[number] = body;
    }
    std::set<int> gosubTargets;
    for (const auto& [number, body] : lines) {
        for (const char* keyword : {"goto ", "gosub ", "then ", "else "}) {
            for (size_t p = body.find(keyword); p != std::string::npos; p = body.find(keyword, p + 1)) {
                size_t d = p + std::string(keyword).size();
                if (d >= body.size() || !std::isdigit(static_cast<unsigned char>(body[d]))) continue;
                const int target = std::stoi(body.substr(d));
                if (!lines.count(target)) return "missing target " + std::to_string(target) + " in " + body;
                if (std::string(keyword) == "gosub ") gosubTargets.insert(target);
            }
        }
    }
    // Each lifted block runs from its target to the next one and ends in return.
    for (auto it = gosubTargets.begin(); it != gosubTargets.end(); ++it) {
        auto next = std::next(it);
        const int last = next == gosubTargets.end() ? int(lines.size()) : *next - 1;
        if (lines[last] != "return") return "block at " + std::to_string(*it) + " does not end in return";
    }
    return "";
}

TEST(BasicConverterTest, WorkedExampleGolden) {
    bregexp::TBRegExp re;
    const fs::path dir = fs::temp_directory_path() / ("brakel-bas-" + std::to_string(getpid()));
    fs::create_directories(dir);
    ConvertStructuredBasicFile({}, BRAKEL_TESTDATA "/worked_example.bas", dir / "autoexec.bas", re);
    EXPECT_EQ(*platform::ReadFileBytes(dir / "autoexec.bas"),
              *platform::ReadFileBytes(BRAKEL_TESTDATA "/worked_example.expected"));
    fs::remove_all(dir);
}

TEST(BasicConverterTest, StructuredSourcesGiveSoundPrograms) {
    struct Row {
        const char* name;
        const char* source;
        const char* mustContain;  // a line the output must hold
    } rows[] = {
        {"nested three deep",
         "cls\nif a then begin\nprint 1\nif b then begin\nprint 2\nif c then begin\nprint 3\nendif\nprint 4\n"
         "endif\nendif\nend\n",
         "print 3"},
        {"switch and case",
         "a=2\nswitch a\ncase 1: print \"one\": break\ncase 2: print \"two\": break\nend\n",
         " if a=2 then gosub "},
        {"labels in both orders", "goto *fin\n*top\nprint 1\ngoto *top\n*fin:print 2\ngoto *top\n", "5 goto 2"},
        {"label-only lines", "*a\n*b\nprint 1\ngoto *a\ngoto *b\n", "2 goto 1"},
        {"block then more after endif", "if a then begin\nprint 1\nendif :print 2\nend\n", ":print 2"},
        {"comment spanning lines", "print 1 /* a\nb */\nprint 2\n", "2 print 2"},
        {"else block", "if a then begin\nprint 1\nendif else begin\nprint 2\nendif\n", "print 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string out = Convert(row.source);
        EXPECT_EQ(CheckBasicStructure(out), "") << out;
        EXPECT_NE(out.find(row.mustContain), std::string::npos) << out;
    }
}

// Code the user wrote is never dropped without a word: an unclosed comment, a label
// defined twice and a source without program lines are errors naming the file and
// the line.
TEST(BasicConverterTest, DroppedCodeIsAnError) {
    struct Row {
        const char* name;
        std::string source;
        std::string message;
    } rows[] = {
        {"unterminated comment", "cls\n/* open\nprint 1\n",
         "game.bas, line 2: the comment opened by \"/*\" here is not closed by \"*/\"\n/* open"},
        {"unterminated comment behind code", "cls\nprint 1 /* a */ : /* b\nprint 2\n", "game.bas, line 2: the comment"},
        {"label defined twice", "*a\nprint 1\n*b:print 2\n*a:print 3\ngoto *a\n",
         "game.bas, line 4: the label *a is defined again; it was defined in line 1\n*a:print 3"},
        {"label defined twice in a lifted block", "*x\nif a then begin\n*x\nendif\n", "line 3: the label *x"},
        {"blank lines only", "\n  \n\t\n", "game.bas: the source holds no program line"},
        {"comments only", "/* nothing */\n\n", "game.bas: the source holds no program line"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bregexp::TBRegExp re;
        try {
            const std::string out = ConvertStructuredBasic({}, row.source, re, "game.bas");
            ADD_FAILURE() << "no error, output:\n" << out;
        } catch (const BasicConvertError& e) {
            EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
        }
    }
}

// An error quotes about 80 characters of its line around the fault, never a huge
// line whole, and never cuts a Shift_JIS character.
TEST(BasicConverterTest, ErrorsQuoteAnExcerptOfALongLine) {
    const std::string kana = "\x83\x65";  // テ
    struct Row {
        const char* name;
        std::string source;
        std::string quoted;  // the line after the message's first
    } rows[] = {
        {"fault at the end of a long comment", "cls\n" + std::string(1 << 20, 'x') + " goto *nosuch\n",
         "..." + std::string(34, 'x') + " goto *nosuch"},
        {"fault at the start", "goto *nosuch '" + std::string(300, 'y') + "\n",
         "goto *nosuch '" + std::string(66, 'y') + "..."},
        {"kana around the cut", "cls\n" + [&] { std::string k; for (int i = 0; i < 100; ++i) k += kana; return k; }() +
                                    " gosub *nosuch\n",
         "..." + [] { std::string k; for (int i = 0; i < 16; ++i) k += "\xE3\x83\x86"; return k; }() + " gosub *nosuch"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bregexp::TBRegExp re;
        try {
            ConvertStructuredBasic({}, row.source, re, "game.bas");
            ADD_FAILURE() << "no error";
        } catch (const BasicConvertError& e) {
            const std::string text = e.what();
            const size_t nl = text.find('\n');
            ASSERT_NE(nl, std::string::npos) << text;
            EXPECT_EQ(text.substr(nl + 1), row.quoted);
        }
    }
}

TEST(BasicConverterTest, NumberedSourcePassesUnchanged) {
    EXPECT_EQ(Convert("10 if a then begin\n20 endif\n"), "10 if a then begin\r\n20 endif\r\n");
    // Only the start of the first line counts: an assignment with a digit is converted.
    EXPECT_EQ(Convert("a=1 :print a\n"), "1 a=1 :print a\r\n");
    // Blanks and a byte-order mark before the first number do not hide it; the mark
    // never reaches the MSX.
    EXPECT_EQ(Convert(" 10 cls\n20 end\n"), " 10 cls\r\n20 end\r\n");
    EXPECT_EQ(Convert("\t10 cls\n"), "\t10 cls\r\n");
    EXPECT_EQ(Convert("\xEF\xBB\xBF" "10 cls\n"), "10 cls\r\n");
}

// The same program saved as Shift_JIS and as UTF-8 gives the same Shift_JIS output. In
// UTF-8, the last byte of "ト" (E3 83 88) read as Shift_JIS would swallow the "*" of
// "*/" and the rest of the program with it.
TEST(BasicConverterTest, Utf8AndShiftJisSourcesGiveTheSameProgram) {
    struct Row {
        const char* name;
        std::string sjis, utf8;
        std::vector<std::string> rulesSjis, rulesUtf8;
    } rows[] = {
        {"comment ending after a katakana",
         "print \"\x83\x65\x83\x58\x83\x67\" /* \x83\x67*/\nprint 2\n",
         "print \"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\" /* \xE3\x83\x88*/\nprint 2\n", {}, {}},
        {"byte-order mark", "print \"\x95\x5c\"\n", "\xEF\xBB\xBFprint \"\xE8\xA1\xA8\"\n", {}, {}},
        {"rules in UTF-8 still match", "\x83\x67 1\n", "\xE3\x83\x88 1\n", {"\x83\x67##print"},
         {"\xE3\x83\x88##print"}},
        {"labels and blocks", "*\x83\x67\nif a then begin\ngoto *\x83\x67\nendif\n",
         "*\xE3\x83\x88\nif a then begin\ngoto *\xE3\x83\x88\nendif\n", {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string fromSjis = Convert(row.sjis, row.rulesSjis);
        EXPECT_EQ(Convert(row.utf8, row.rulesUtf8), fromSjis);
        EXPECT_EQ(CheckBasicStructure(fromSjis), "") << fromSjis;
    }
    EXPECT_EQ(Convert("print 1 /* \xE3\x83\x88*/\nprint 2\n"), "1 print 1\r\n2 print 2\r\n");
}

// The bytes iconv writes for a Shift_JIS text in another encoding.
std::string Iconv(const std::string& sjis, const std::string& to) {
    const fs::path file = fs::temp_directory_path() / ("brakel-twin-" + std::to_string(::getpid()) + ".txt");
    platform::WriteFileAtomic(file, sjis);
    const platform::CapturedResult r = platform::RunCaptured({"iconv", "-f", "SHIFT_JISX0213", "-t", to, file.string()}, fs::temp_directory_path());
    fs::remove(file);
    EXPECT_EQ(r.exitCode, 0) << r.output << r.error;
    return r.output;
}

// The editor opens and saves a source in five encodings; the converter reads each as
// the editor does, so the twins of a Shift_JIS source give its program byte for byte.
TEST(BasicConverterTest, EucJisUtf16AndUtf8TwinsGiveTheShiftJisProgram) {
    const std::string sjis =
        "' \x83\x58\x83\x52\x83\x41\x82\xcc\x95\x5c\x8e\xa6\n"  // ' スコアの表示
        "print \"\x83\x58\x83\x52\x83\x41\";s\n"                    // print "スコア";s
        "print \"\xb9\xde\xb0\xd1 \xb5\xb0\xca\xde\xb0\"\n"          // print "ｹﾞｰﾑ ｵｰﾊﾞｰ"
        "a=1 /*\x83\x65\x83\x58\x83\x67*/\n";                       // a=1 /*テスト*/
    const std::string expected = Convert(sjis);
    ASSERT_NE(expected.find("\x83\x58\x83\x52\x83\x41"), std::string::npos) << expected;
    for (const char* to : {"EUC-JP", "ISO-2022-JP-3", "UTF-16LE", "UTF-16BE", "UTF-16", "UTF-8"}) {
        SCOPED_TRACE(to);
        const std::string twin = Iconv(sjis, to);
        ASSERT_NE(twin, sjis);
        EXPECT_EQ(Convert(twin), expected);
    }
}

TEST(BasicConverterTest, ACharacterWithoutAShiftJisFormInAnyEncodingIsRefusedByLine) {
    struct Row {
        const char* name;
        std::string source;
        std::string message;
    } rows[] = {
        {"UTF-16", Iconv("print 1\nprint \"\x83\x58\"\n", "UTF-16LE") + std::string("p\0r\0i\0n\0t\0 \0\x3d\xd8\x00\xde\n\0", 18),
         "line 3: the character \"\xF0\x9F\x98\x80\" (U+1F600) has no Shift_JIS form"},
        {"EUC-JP with a JIS X 0212 letter JIS X 0213 lacks",
         "print \"\xa5\xb9\xa5\xb3\xa5\xa2\"\nprint \"\xa4\xa2\x8f\xa2\xa1\"\n", "line 2: a character has no Shift_JIS form"},
        {"UTF-8 with a stray byte", "print \"\xE3\x83\x86\xE3\x82\xB9\"\nprint \"\xE3\x83\x88\xFF\"\n",
         "line 2: bytes that are no character"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            const std::string out = Convert(row.source);
            ADD_FAILURE() << "no error, output:\n" << out;
        } catch (const BasicConvertError& e) {
            EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
        }
    }
}

// JIS X 0213 gives "é" and the JIS X 0212 kanji a Shift_JIS-2004 form (85 7E, F0 41), which
// the MSX's kanji ROM cannot show and CP932 readers reject.
TEST(BasicConverterTest, ACharacterOutsideJisX0208IsRefusedByLineAndName) {
    struct Row {
        const char* name;
        std::string source;
        std::string message;
    } rows[] = {
        {"UTF-8 letter", "print 1\nprint \"caf\xC3\xA9\"\n",
         "line 2: the character \"\xC3\xA9\" (U+00E9) is not in JIS X 0208, the character set the MSX reads"},
        {"EUC-JP JIS X 0212 letter", "print \"\xA4\xA2\"\nprint \"\x8F\xAB\xB1\"\n",
         "line 2: the character \"\xC3\xA9\" (U+00E9) is not in JIS X 0208"},
        {"EUC-JP JIS X 0212 kanji", "print \"\x8F\xB0\xA1\"\n",
         "line 1: the character \"\xE4\xB8\x82\" (U+4E02) is not in JIS X 0208"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            const std::string out = Convert(row.source);
            ADD_FAILURE() << "no error, output:\n" << out;
        } catch (const BasicConvertError& e) {
            EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
        }
    }
    // The same in the user's own Shift_JIS bytes, named with them; a stray byte of an MSX
    // graphic character still passes as it is.
    try {
        Convert("print \"\x85\x7E\"\n");
        ADD_FAILURE() << "no error";
    } catch (const BasicConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("line 1: the character \"\xC3\xA9\" (U+00E9, Shift_JIS 85 7E) is not in JIS X 0208"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_NE(Convert("print \"\xFD\"\n").find("\xFD"), std::string::npos);
}

TEST(BasicConverterTest, ConversionErrorsNameTheSourceLine) {
    struct Row {
        const char* name;
        std::string source;
        std::vector<std::string> rules;
        std::string message;  // a part of the error text
    } rows[] = {
        {"stray endif", "cls\nprint 1\nendif\n", {}, "line 3: \"endif\" without a block"},
        {"stray endif after a closed block", "if a then begin\nprint 1\nendif\nendif\n", {}, "line 4:"},
        {"undefined label", "cls\n*top\ngoto *nosuch\n", {}, "line 3: the label *nosuch is not defined"},
        {"undefined label in a lifted block", "if a then begin\n\ngosub *sub\nendif\n", {}, "line 3: the label *sub"},
        {"undefined label on an on-goto list", "*a\non x goto *a,*b\n", {}, "line 2: the label *b"},
        {"missing endif", "cls\nif a then begin\nprint 1\n", {}, "line 2: \"endif\" is missing"},
        {"line too long", "cls\n\nprint \"" + std::string(250, 'x') + "\"\n", {},
         "line 3: the line becomes 260 characters long"},
        {"error quotes the source decoded", "goto *\x83\x65\x83\x58\x83\x67 ' \x95\x5c\n", {},
         "\ngoto *\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 ' \xE8\xA1\xA8"},
        {"character without a Shift_JIS form", "print 1\nprint \"\xF0\x9F\x98\x80\"\n", {},
         "line 2: the character \"\xF0\x9F\x98\x80\" (U+1F600) has no Shift_JIS form"},
        {"rule without a Shift_JIS form", "print 1\n", {"x##y", "a##\xF0\x9F\x98\x80"},
         "basrep.def, line 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            const std::string out = Convert(row.source, row.rules);
            ADD_FAILURE() << "no error, output:\n" << out;
        } catch (const BasicConvertError& e) {
            EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
        }
    }
}

TEST(BasicConverterTest, MoreLinesThanMsxBasicNumbers) {
    std::string source;
    for (int i = 0; i < 65529; ++i) source += "a=1\n";
    EXPECT_EQ(SplitLines(Convert(source)).back(), "65529 a=1");
    source += "a=1\n";
    try {
        Convert(source);
        FAIL();
    } catch (const BasicConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("line 65530:"), std::string::npos) << e.what();
    }
}

TEST(BasicConverterTest, StatementsAfterBeginAndLabelsWithComments) {
    struct Row {
        const char* name;
        const char* source;
        const char* output;
    } rows[] = {
        {"begin with a colon", "if a then begin:print 1\nendif\n", "1 if a then gosub 2\r\n2 print 1\r\n3 return\r\n"},
        {"begin with a blank", "if a then begin print 1\nendif\n", "1 if a then gosub 2\r\n2 print 1\r\n3 return\r\n"},
        {"label line with a comment", "*top ' start\ngoto *top\n", "1 ' start\r\n2 goto 1\r\n"},
        {"multiplication is no label", "a=b*c\n", "1 a=b*c\r\n"},
        {"a star in a string is no label", "print \"*x\"\n", "1 print \"*x\"\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Convert(row.source), row.output);
    }
}

TEST(BasicConverterTest, SwitchLinesAsThePartShows) {
    const std::string out = Convert("switch a\ncase 1: print 1: break\n");
    EXPECT_EQ(out, "1 if a=1 then gosub 2\r\n2 print 1:\r\n3 return\r\n");
}

TEST(BasicConverterTest, RulesApplyToTheWholeText) {
    const std::vector<std::string> rules = {"", "pr##print", "\\r\\nxx##:"};  // the blank line is skipped
    EXPECT_EQ(Convert("pr 1\nxx pr 2\n", rules), "1 print 1: print 2\r\n");
}

TEST(BasicConverterTest, BadRulesAndBlocksAreErrors) {
    EXPECT_THROW(Convert("print 1\n", {"no separator"}), BasicConvertError);
    EXPECT_THROW(Convert("print 1\n", {"(##x"}), bregexp::BRegExpError);
    try {
        Convert("if a then begin\nprint 1\n");
        FAIL();
    } catch (const BasicConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("endif"), std::string::npos);
    }
    EXPECT_THROW(Convert(""), BasicConvertError);
}

TEST(BasicConverterTest, PassLimit) {
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "if a then begin\n";
        s += "print 1\n";
        for (int i = 0; i < depth; ++i) s += "endif\n";
        return s;
    };
    const std::string deepest = Convert(nested(kMaxBlockPasses));
    EXPECT_EQ(CheckBasicStructure(deepest), "");
    try {
        Convert(nested(kMaxBlockPasses + 1));
        FAIL();
    } catch (const BasicConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("multiple begin over flow!"), std::string::npos);
    }
}

TEST(BasicConverterTest, NeverOverwritesItsSource) {
    bregexp::TBRegExp re;
    const fs::path dir = fs::temp_directory_path() / ("brakel-self-" + std::to_string(getpid()));
    fs::create_directories(dir);
    platform::WriteFileAtomic(dir / "autoexec.bas", "print 1\r\n");
    EXPECT_THROW(ConvertStructuredBasicFile({}, dir / "autoexec.bas", dir / "autoexec.bas", re), std::runtime_error);
    EXPECT_EQ(*platform::ReadFileBytes(dir / "autoexec.bas"), "print 1\r\n");
    fs::remove_all(dir);
}

TEST(BasicConverterTest, KeywordsNeverStartOnATrailByte) {
    // 0x8362 0x8367 hold trail bytes "b" and "g"; no keyword may be seen across them.
    const std::string source = "print \"\x83\x62" "egin\"\n";
    EXPECT_EQ(Convert(source), "1 " + source.substr(0, source.size() - 1) + "\r\n");
}

}  // namespace
}  // namespace brakel
