// The loader's encoding choice over short game sources (data/short_corpus.bin,
// made by make_short_corpus.py): 3,000 two-line sources in EUC-JP holding one or
// two ordinary words, where a clean Shift_JIS or UTF-8 reading of the same bytes
// is easy to find, and sources of every 8-bit encoding with stray bytes at random
// places; and over one- and two-line snippets (data/snippet_corpus.bin, made by
// make_snippet_corpus.py from words the detection model was not weighed on):
// Shift_JIS with half-width katakana only or one kanji word, EUC-JP and UTF-8.
// The answers files record what `nkf --guess` and uchardet said.
#include "ChooseEncoding.h"
#include "DetectEncoding.h"
#include "EncodingLabels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace encoding;
using encoding::test::labelOfCode;

namespace {

struct Source {
    std::string name, answer, nkf, uchardet, bytes;
};

std::vector<Source> readCorpus(const std::string& name)
{
    std::ifstream data(ENCODING_TEST_DATA "/" + name + "_corpus.bin", std::ios::binary);
    std::ifstream answers(ENCODING_TEST_DATA "/" + name + "_answers.txt");
    std::vector<Source> sources;
    std::string header, line;
    while (std::getline(data, header)) {
        Source s;
        std::size_t length = 0;
        std::istringstream(header) >> s.name >> s.answer >> length;
        s.bytes.resize(length);
        data.read(s.bytes.data(), static_cast<std::streamsize>(length));
        sources.push_back(s);
    }
    std::size_t k = 0;
    while (std::getline(answers, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::string name, answer;
        std::istringstream fields(line);
        fields >> name >> answer;
        if (k < sources.size() && sources[k].name == name)
            fields >> sources[k].nkf >> sources[k].uchardet;
        ++k;
    }
    return sources;
}

// nkf and uchardet name the same encodings in several ways.
std::string labelOfTool(const std::string& answer)
{
    static const std::map<std::string, std::string> names = {{"Shift_JIS", "SJIS"}, {"SHIFT_JIS", "SJIS"},
        {"CP932", "SJIS"}, {"EUC-JP", "EUC"}, {"CP51932", "EUC"}, {"eucJP-ms", "EUC"},
        {"ISO-2022-JP", "JIS"}, {"UTF-8", "UTF8"}};
    const auto it = names.find(answer);
    return it != names.end() ? it->second : "other";
}

struct Tally {
    int files = 0, ours = 0, nkf = 0, uchardet = 0;
};

// Tallies per group, the group named by a source's name.
template <typename GroupOf>
std::map<std::string, Tally> tally(const std::vector<Source>& sources, GroupOf groupOf)
{
    std::map<std::string, Tally> groups;
    for (const Source& s : sources) {
        EXPECT_FALSE(s.nkf.empty()) << s.name << " has no recorded answers";
        Tally& t = groups[groupOf(s)];
        ++t.files;
        t.ours += labelOfCode(ChooseEncoding(s.bytes)) == s.answer;
        t.nkf += labelOfTool(s.nkf) == s.answer;
        t.uchardet += labelOfTool(s.uchardet) == s.answer;
    }
    for (const auto& [group, t] : groups)
        std::printf("%-12s %4d files: ours %4d right, nkf %4d, uchardet %4d\n", group.c_str(), t.files, t.ours,
            t.nkf, t.uchardet);
    return groups;
}

}  // namespace

TEST(ShortCorpusTest, ShortEucSourcesAndDamagedSourcesReadAtLeastAsWellAsNkfAndUchardet)
{
    const std::vector<Source> sources = readCorpus("short");
    ASSERT_GE(sources.size(), 4000u);
    const auto groups = tally(sources, [](const Source& s) {
        return (s.name.starts_with("damaged") ? "damaged " : "short ") + s.answer;
    });
    for (const auto& [group, t] : groups) {
        SCOPED_TRACE(group);
        EXPECT_GE(t.ours, t.nkf);
        EXPECT_GE(t.ours, t.uchardet);
    }
}

// A snippet with little evidence either way is the editor's own Shift_JIS: every
// katakana-only and kanji-word snippet reads so. A single EUC-JP kanji whose two
// bytes are also two kana of a common word (床 and ｾｲ) is the price: nkf, which
// takes such bytes for EUC-JP, reads half the katakana snippets wrong instead.
TEST(ShortCorpusTest, SnippetsReadAsShiftJisUnlessAnotherReadingIsClearlyBetter)
{
    const std::vector<Source> sources = readCorpus("snippet");
    ASSERT_GE(sources.size(), 3600u);
    const auto groups = tally(sources, [](const Source& s) { return s.name.substr(0, s.name.find_first_of("0123456789")); });
    ASSERT_EQ(groups.size(), 4u);
    for (const char* sjis : {"kana", "kanji"}) {
        const Tally& t = groups.at(sjis);
        EXPECT_EQ(t.ours, t.files) << sjis;
        EXPECT_GE(t.ours, t.nkf) << sjis;
    }
    EXPECT_GE(groups.at("utf").ours, groups.at("utf").nkf);
    const Tally& euc = groups.at("euc");
    EXPECT_GE(euc.ours * 100, euc.files * 99);
    EXPECT_GE(euc.ours, euc.uchardet);
}
