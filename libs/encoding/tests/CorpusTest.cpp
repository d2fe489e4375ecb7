// The loader's encoding choice over a labelled corpus of real files: every
// text in every encoding as glibc iconv and nkf write them, short and long
// (data/corpus, made by make_corpus.py, whose answers.txt also records what
// `nkf --guess` and uchardet said about each file).
#include "ChooseEncoding.h"
#include "DetectEncoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace encoding;

namespace {

const std::string kCorpus = ENCODING_TEST_DATA "/corpus/";

struct Answer {
    std::string file, label, retcode, nkf, uchardet;
};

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
        fields >> a.file >> a.label >> a.retcode >> a.nkf >> a.uchardet;
        answers.push_back(a);
    }
    return answers;
}

std::string readFile(const std::string& name)
{
    std::ifstream in(kCorpus + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string labelOfCode(int code)
{
    switch (code) {
    case kEncodingJis: return "JIS";
    case kEncodingSjis: return "SJIS";
    case kEncodingEuc: return "EUC";
    case kEncodingUtf16: return "Unicode";
    case kEncodingUtf8: return "UTF8";
    case kEncodingBinary: return "BINARY";
    default: return "ASCII";
    }
}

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
    return label == "ASCII" ? answer != "Unicode" : answer == label;
}

}  // namespace

TEST(CorpusTest, EveryFileGetsItsLabelAndNoEncodingDoesWorseThanNkf)
{
    const std::vector<Answer> answers = readAnswers();
    ASSERT_GT(answers.size(), 150u);
    std::map<std::string, int> ours, nkf, files;
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.file);
        const std::string data = readFile(a.file);
        ASSERT_FALSE(data.empty());
        const std::string answer = labelOfCode(ChooseEncoding(data));
        EXPECT_TRUE(isRight(a.label, answer)) << "chose " << answer << ", nkf said " << a.nkf;
        ++files[a.label];
        ours[a.label] += isRight(a.label, answer);
        nkf[a.label] += isRight(a.label, labelOfNkf(a.nkf));
    }
    for (const auto& [label, count] : files) {
        SCOPED_TRACE(label);
        EXPECT_GE(ours[label], nkf[label]);
        std::printf("%-8s %3d files: ours %3d right, nkf %3d\n", label.c_str(), count, ours[label],
            nkf[label]);
    }
}

TEST(CorpusTest, WholeTextReadings)
{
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
        {"neither clean: counting stands", "\x82\xA0\x82\xA2\xFF", kEncodingSjis},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ChooseEncoding(row.text), row.code);
    }
}
