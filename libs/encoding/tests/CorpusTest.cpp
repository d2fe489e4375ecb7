// The loader's encoding choice over a labelled corpus of real files: every
// text in every encoding as glibc iconv and nkf write them, short and long
// (data/corpus, made by make_corpus.py, whose answers.txt also records what
// `nkf --guess` and uchardet said about each file).
#include "ChooseEncoding.h"
#include "DetectEncoding.h"
#include "EncodingLabels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace encoding;
using encoding::test::labelOfCode;

namespace {

// ENCODING_TEST_DATA is a string literal from the build, pasted to "/corpus/" at compile time. The
// trailing slash lets a bare file name be appended.
const std::string kCorpus = ENCODING_TEST_DATA "/corpus/";

// One line of answers.txt. The members stand in the order of its columns, which are split at white
// space, so no value may contain a blank. retcode has to be read for nkf to land on the fourth
// column.
struct Answer {
    std::string file, label, retcode, nkf, uchardet;
};

// Gives an empty list, not an error, when answers.txt cannot be opened; the size check at the
// start of the corpus test turns that into a failure.
std::vector<Answer> readAnswers()
{
    std::ifstream in(kCorpus + "answers.txt");
    std::vector<Answer> answers;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Answer a;
        // A line with too few columns is not rejected: the strings it does not reach stay empty.
        fields >> a.file >> a.label >> a.retcode >> a.nkf >> a.uchardet;
        answers.push_back(a);
    }
    return answers;
}

// Binary mode and the iterator pair keep every byte, NULs and line ends included. A file that
// cannot be opened reads as an empty string, which the caller must check for.
std::string readFile(const std::string& name)
{
    std::ifstream in(kCorpus + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Brings the names nkf prints onto the labels labelOfCode gives, so that one isRight judges both
// sides. Several names fold into one label, for example Shift_JIS and CP932 into SJIS. A name not
// in the table comes back unchanged; it equals no corpus label, so it counts as right only for an
// ASCII text.
std::string labelOfNkf(const std::string& answer)
{
    static const std::map<std::string, std::string> names = {{"Shift_JIS", "SJIS"},
        {"CP932", "SJIS"}, {"EUC-JP", "EUC"}, {"CP51932", "EUC"}, {"eucJP-ms", "EUC"},
        {"ISO-2022-JP", "JIS"}, {"UTF-8", "UTF8"}, {"UTF-16", "Unicode"},
        {"UTF-16LE", "Unicode"}, {"BINARY", "BINARY"}, {"ASCII", "ASCII"}};
    const auto it = names.find(answer);
    return it != names.end() ? it->second : answer;
}

// An ASCII-only text loads unchanged under any answer but UTF-16.
bool isRight(const std::string& label, const std::string& answer)
{
    // With the label ASCII an answer of SJIS is right and only Unicode is wrong; with the label
    // EUC nothing but EUC is right.
    return label == "ASCII" ? answer != "Unicode" : answer == label;
}

// A UTF-16 text without a byte-order mark and without a NUL byte (one line of
// half-width katakana) has the shape of any even-length 8-bit text; it is
// taken for 8-bit text, as nkf takes it.
const std::map<std::string, std::string> kUnmarkedUtf16WithoutNul = {
    {"kana_word.utf16-iconv.txt", "ASCII"}, {"kana_voiced.utf16-iconv.txt", "ASCII"}};

// The file name alone decides: damaged files are only counted and compared with nkf, while the
// others must each be answered as expected.
bool isDamaged(const std::string& file)
{
    return file.starts_with("damaged");
}

// Counts by corpus label. Indexing a map creates a missing entry as zero, so a label needs no
// setup before its first file.
struct Score {
    std::map<std::string, int> ours, nkf, files;
};

// Takes the score by non-const reference because indexing ours and nkf may insert a zero. It walks
// files, which has an entry for every label seen, so a label with no right answer on either side
// is still printed and compared. EXPECT lets the other labels report after one of them fails.
void expectNoWorseThanNkf(const char* group, Score& score)
{
    for (const auto& [label, count] : score.files) {
        SCOPED_TRACE(std::string(group) + " " + label);
        EXPECT_GE(score.ours[label], score.nkf[label]);
        std::printf("%-7s %-8s %3d files: ours %3d right, nkf %3d\n", group, label.c_str(), count,
            score.ours[label], score.nkf[label]);
    }
}

}  // namespace

// Two standards apply in one pass over the corpus: a clean file must be answered correctly by
// itself, and each label's total, clean and damaged apart, must reach nkf's. A loss on one damaged
// file is therefore allowed as long as nkf gets no more of that label right.
TEST(CorpusTest, EveryCleanFileGetsItsLabelAndNoEncodingDoesWorseThanNkf)
{
    const std::vector<Answer> answers = readAnswers();
    // Without this a missing or cut answers.txt would let the loop run over little or nothing and
    // pass.
    ASSERT_GT(answers.size(), 150u);
    Score clean, damaged;
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.file);
        const std::string data = readFile(a.file);
        // An empty string here means a missing or empty file. The assertion ends the whole test,
        // so the totals are not compared over a partial corpus.
        ASSERT_FALSE(data.empty());
        const std::string answer = labelOfCode(ChooseEncoding(data));
        Score& score = isDamaged(a.file) ? damaged : clean;
        if (!isDamaged(a.file)) {
            // The listed files are held to their recorded answer, not merely excused, so a change
            // in how they are read shows up here. They still enter the totals below under their
            // real label.
            const auto known = kUnmarkedUtf16WithoutNul.find(a.file);
            if (known != kUnmarkedUtf16WithoutNul.end())
                EXPECT_EQ(answer, known->second);
            else
                EXPECT_TRUE(isRight(a.label, answer)) << "chose " << answer << ", nkf said " << a.nkf;
        }
        ++score.files[a.label];
        // The bool adds 0 or 1. Both sides are judged by the same rule on the same file, which
        // keeps the two totals comparable.
        score.ours[a.label] += isRight(a.label, answer);
        score.nkf[a.label] += isRight(a.label, labelOfNkf(a.nkf));
    }
    // At least four labels must have damaged files, or the second comparison would prove little.
    ASSERT_GT(damaged.files.size(), 3u);
    expectNoWorseThanNkf("clean", clean);
    expectNoWorseThanNkf("damaged", damaged);
}

// Runs ChooseEncoding on short texts that mostly have more than one plausible reading, and fixes
// which reading wins.
TEST(CorpusTest, WholeTextReadings)
{
    // Texts holding a NUL are built with an explicit length, since a plain literal would end at
    // it. The bytes 41 00 42 30 are the UTF-16 units 0x0041 and 0x3042; 41 00 00 D8 ends in
    // 0xD800, a surrogate without its partner. In the last row 15000 pairs of A4 A4 stand before
    // two Shift_JIS pairs, with 70000 letters between, and the early evidence has to win. When
    // adding a row with a NUL, count the bytes by hand, as the length is not checked.
    struct Row {
        const char* name;
        std::string text;
        int code;
    } rows[] = {
        {"Shift_JIS katakana with voiced marks", "10 PRINT \"\xB9\xDE\xB0\xD1 \xB5\xB0\xCA\xDE\xB0\"\n",
            kEncodingSjis},
        {"EUC-JP katakana behind 0x8E", "\x8E\xC3\x8E\xBD\x8E\xC4\n", kEncodingEuc},
        {"EUC-JP hiragana that is also clean Shift_JIS", "\xA4\xA2\xA4\xA4\xA4\xA6\n", kEncodingEuc},
        {"katakana without evidence either way is Shift_JIS", "\xB1\xB2\xB3\xB4\n", kEncodingSjis},
        {"katakana word that is also two-byte UTF-8", "\xC3\xBD \xC4\xB3\n", kEncodingSjis},
        {"two-byte UTF-8 letters", "caf\xC3\xA9\n", kEncodingUtf8},
        {"UTF-8 hiragana that is also clean Shift_JIS", "\xE3\x81\x82\xE3\x81\x84\n", kEncodingUtf8},
        {"JIS katakana only", "\x1B(I1\x1B(B\n", kEncodingJis},
        {"UTF-16 without a line break", std::string("A\0\x42\x30", 4), kEncodingUtf16},
        {"UTF-16 with a control unit is binary", std::string("A\0\x01\0", 4), kEncodingBinary},
        {"UTF-16 with a lone surrogate is binary", std::string("A\0\x00\xD8", 4), kEncodingBinary},
        {"odd length is binary", std::string("A\0B\0C", 5), kEncodingBinary},
        {"Shift_JIS with a stray byte", "\x82\xA0\x82\xA2\xFF", kEncodingSjis},
        {"UTF-8 BASIC with a stray byte is no UTF-16",
            "10 PRINT \"\xE3\x82\xB9\xE3\x82\xB3\xFF\xE3\x82\xA2\"\n", kEncodingUtf8},
        {"EUC-JP katakana with a stray byte", "\xA5\xB9\xA5\xB3\x80\xA5\xA2\n", kEncodingEuc},
        {"Shift_JIS kanji with a stray byte", "\x8A\xBF\xFF\x8E\x9A\n", kEncodingSjis},
        {"a stray NUL in Shift_JIS",
            std::string("10 PRINT \"\x83\x65\x83\x58\x83\x67\x83\x66\x81\x5B\x83\x5E\x82\xF0\x95\x5C\x8E\xA6\0\"\n", 31),
            kEncodingSjis},
        {"EUC-JP hiragana alone", "\xA4\xA2", kEncodingEuc},
        {"EUC-JP kanji alone", "\xBA\xD1", kEncodingEuc},
        {"two EUC-JP kanji alone", "\xC9\xBD\xBC\xA8", kEncodingEuc},
        {"even-length bytes without NUL and no reading: counting, never UTF-16", "AB\xFF\xFE\xFD\xFF",
            kEncodingEuc},
        {"an EUC-JP game word that is also clean half-width katakana",
            "x=1; ` \xC6\xC0\xC5\xC0 `\nprint \"\xC6\xC0\xC5\xC0\";\n", kEncodingEuc},
        {"an EUC-JP kanji that is also two-byte UTF-8", "10 ' \xC7\xBD\xCE\xCF\n", kEncodingEuc},
        {"an EUC-JP word past a stray byte beats clean katakana", "x=1; ` \xC6\xC0\x81\xC5\xC0 `\n",
            kEncodingEuc},
        {"Japanese only past many pieces of ASCII", std::string(300000, 'a') + "\n` \xC6\xC0\xC5\xC0\n",
            kEncodingEuc},
        {"a Shift_JIS katakana greeting, which is also two EUC-JP kanji", "10 A$=\"\xD6\xB3\xBA\xBF\"+A$\r\n",
            kEncodingSjis},
        {"a Shift_JIS kanji word beats EUC-JP kana after a replaced byte (勇者)", "print \"\x97\x45\x8E\xD2\"\r\n",
            kEncodingSjis},
        {"忍者 in Shift_JIS", "print \"\x94\x45\x8E\xD2\"\r\n", kEncodingSjis},
        {"写真 in Shift_JIS", "print \"\x8E\xCA\x90\x5E\"\r\n", kEncodingSjis},
        {"遮断 in Shift_JIS", "print \"\x8E\xD5\x92\x66\"\r\n", kEncodingSjis},
        {"蛇 in Shift_JIS is no EUC-JP katakana", "print \"\x8E\xD6\"\r\n", kEncodingSjis},
        {"弾丸 in a two-line EUC-JP source is no katakana", "10 ' \xC3\xC6\xB4\xDD\n20 GOTO 10\n", kEncodingEuc},
        {"a clear lead in the first piece decides", std::string(2000, '\n') + std::string(30000, '\xA4') + "\n"
            + std::string(70000, 'a') + "\n\x82\xA0\x82\xA0\n", kEncodingEuc},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ChooseEncoding(row.text), row.code);
    }
}
