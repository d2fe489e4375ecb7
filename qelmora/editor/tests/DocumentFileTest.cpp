/*
 * The load and save of documents are checked against iconv, nkf and a corpus of files.
 * DecodeDocument turns file bytes into Shift_JIS text with CR LF and reports the encoding, whether
 * anything was lost, and details such as jisKana, spellings and jis0212. EncodeDocument needs
 * those details back to write the same bytes again, so the round-trip tests hand them from one
 * call to the other. WriteEncodedFile adds the line end from the settings and the write to disk.
 */
#include "DocumentFile.h"

#include "AtomicFile.h"
#include "FileSizeLimit.h"
#include "SettingsList.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace qelmora;

namespace {

// Japanese text in UTF-8 with ASCII, kana, kanji, a full-width sign and an empty line.
const std::string kUtf8Text =
    "10 PRINT \"\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\"\n"   // あいう
    "\xe6\xbc\xa2\xe5\xad\x97\xe3\x81\xa8\xe3\x82\xab\xe3\x83\x8a\xef\xbc\x81\n"  // 漢字とカナ！
    "\n"
    "END\n";

std::string Sjis(const std::string& utf8) { return RunFilter("iconv -f UTF-8 -t SHIFT_JIS", utf8).value(); }

// The input must have bare LF ends: an existing CR is copied, so "\r\n" with end "\r\n" would come
// out as "\r\r\n".
std::string WithLineEnds(std::string lf, const std::string& end) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += end;
        else out += c;
    }
    return out;
}

}  // namespace

TEST(DocumentFileTest, SavedBytesMatchIconvForEveryEncodingAndLineEnd) {
    const std::string text = WithLineEnds(Sjis(kUtf8Text), "\r\n");
    struct Encoding {
        const char* name;
        const char* iconvName;
    };
    const Encoding encodings[] = {{"SJIS", "SHIFT_JIS"},     {"EUC", "EUC-JP"},     {"JIS", "ISO-2022-JP"},
                                  {"UTF8", "UTF-8"},         {"Unicode", "UTF-16LE"}};
    struct LineEnd {
        const char* setting;
        const char* bytes;
    };
    const LineEnd lineEnds[] = {{"Win", "\r\n"}, {"Unix", "\n"}, {"Mac", "\r"}};
    for (const Encoding& e : encodings) {
        for (const LineEnd& l : lineEnds) {
            SCOPED_TRACE(std::string(e.name) + " " + l.setting);
            // The line ends go in before iconv runs, so that in UTF-16LE CR LF becomes the four
            // bytes 0D 00 0A 00. iconv writes no byte order mark for that name, so the save must
            // not write one either.
            const std::string expected =
                RunFilter(std::string("iconv -f UTF-8 -t ") + e.iconvName, WithLineEnds(kUtf8Text, l.bytes)).value();
            EncodedDocument out = EncodeDocument(text, e.name, l.setting);
            EXPECT_FALSE(out.lossy);
            EXPECT_TRUE(out.bytes == expected) << "got " << testing::PrintToString(out.bytes);
        }
    }
}

TEST(DocumentFileTest, FilesMadeByNkfOpenWithTheirTextAndEncoding) {
    const std::string expected = WithLineEnds(Sjis(kUtf8Text), "\r\n");
    struct Row {
        const char* nkfOptions;
        const char* encoding;
    };
    // "-w8" and "-w16L" put a byte order mark in front, "-w16L0" does not; the mark must not reach
    // the text. "-s -Lw" already has CR LF, which the load must not turn into CR CR LF.
    const Row rows[] = {{"-s", "SJIS"}, {"-e", "EUC"}, {"-j", "JIS"}, {"-w", "UTF8"},
                        {"-w16L0", "Unicode"}, {"-w8", "UTF8"}, {"-w16L", "Unicode"}, {"-s -Lw", "SJIS"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nkfOptions);
        const std::string file = RunFilter(std::string("nkf -W ") + row.nkfOptions, kUtf8Text).value();
        LoadedDocument doc = DecodeDocument(file, "");
        EXPECT_EQ(doc.encoding, row.encoding);
        EXPECT_TRUE(doc.text == expected) << testing::PrintToString(doc.text);
        EXPECT_FALSE(doc.lossy);
    }
}

TEST(DocumentFileTest, ShiftJisCellsAndStrayBytesOpenAndSaveUnchanged) {
    // The first five bytes start no double-byte character. 0x81 could, but the CR after it is
    // below 0x40, the lowest trail byte, so it stays alone and the line end survives.
    std::string bytes = "\x80\xa0\xfd\xfe\xff\x81\r\n";
    // 60 lead bytes with 188 trail bytes give 11,280 cells, assigned or not. 0xA0 to 0xDF are left
    // out because they are no lead bytes, and 0x7F is no trail byte.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            bytes += char(lead);
            bytes += char(trail);
        }
        bytes += "\r\n";
    }
    for (const std::string& encoding : {std::string("SJIS"), std::string("")}) {
        SCOPED_TRACE("forced: " + encoding);
        LoadedDocument doc = DecodeDocument(bytes, encoding);
        // With nothing forced, an empty encoding is accepted too, as long as the text is
        // unchanged.
        EXPECT_TRUE(doc.encoding == "SJIS" || doc.encoding.empty()) << doc.encoding;
        EXPECT_TRUE(doc.text == bytes);
        EXPECT_TRUE(EncodeDocument(doc.text, "SJIS", "Win").bytes == bytes);
    }
    LoadedDocument raw = RawDocument(bytes);
    EXPECT_TRUE(raw.text == bytes);
}

TEST(DocumentFileTest, ByteOrderMarksAndTwoByteUtf8) {
    struct Row {
        const char* name;
        std::string file;
        const char* encoding;
        std::string text;
    };
    // Texts with zero bytes carry their length, since a plain literal would end at the first zero:
    // two bytes of mark and four units of two bytes make 10. 0x30 0x42 is U+3042, which is 0x82
    // 0xA0 in Shift_JIS.
    const Row rows[] = {
        {"UTF-8 with mark", "\xef\xbb\xbf" "A\xe3\x81\x82\r\n", "UTF8", "A\x82\xa0\r\n"},
        {"UTF-16LE with mark", std::string("\xff\xfe" "A\0B\0\r\0\n\0", 10), "Unicode", "AB\r\n"},
        {"UTF-16BE with mark", std::string("\xfe\xff\0A\0\n", 6), "Unicode", "A\r\n"},
        {"UTF-16BE without mark", std::string("\0A\0B\0\r\0\n", 8), "Unicode", "AB\r\n"},
        {"UTF-16BE kana without mark", std::string("\x30\x42\0\n", 4), "Unicode", "\x82\xa0\r\n"},
        {"two-byte UTF-8 only", "caf\xc3\xa9 na\xc3\xafve\n", "UTF8", "caf\x85\x7e na\x85\x85ve\r\n"},  // as iconv SHIFT_JISX0213 gives
        {"plain ASCII keeps the tab's encoding", "10 PRINT\n", "", "10 PRINT\r\n"},
        {"empty file", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoadedDocument doc = DecodeDocument(row.file, "");
        EXPECT_EQ(doc.encoding, row.encoding);
        EXPECT_EQ(doc.text, row.text);
        // These rows report no encoding, so there is none to force.
        if (*row.encoding == '\0') continue;
        // Recover with the same encoding forced follows the same mark rules.
        LoadedDocument forced = DecodeDocument(row.file, row.encoding);
        EXPECT_EQ(forced.text, row.text);
        EXPECT_FALSE(forced.lossy);
    }
}

// Every 8-bit value where no character of the file's encoding starts: the load keeps
// it, so that the unedited save writes the file back, or marks the load as lossy. A
// kept byte never joins the letter after it.
TEST(DocumentFileTest, StrayBytesInEucAndJisAreKeptOrReported) {
    struct Row {
        const char* encoding;
        std::string before, after;
    } rows[] = {
        {"EUC", "JP ", "NZ,MAIN\n"},
        {"EUC", "\xb2\xe8", "\xcc\xcc\n"},
        {"EUC", "END", ""},
        {"JIS", "\x1b$B2h\x1b(BJP ", "NZ,MAIN\n"},
        {"JIS", "\x1b$B2h", "LL\x1b(B\n"},
        {"JIS", "\x1b$B2h\x1b(BEND", ""},
    };
    // Six surroundings with 128 values make 768 files. The byte lands between ASCII, between two
    // kanji, inside and outside a JIS escape, and at the end of the file.
    for (const Row& row : rows) {
        for (unsigned v = 0x80; v <= 0xFF; ++v) {
            const std::string file = row.before + char(v) + row.after;
            SCOPED_TRACE(std::string(row.encoding) + " " + std::to_string(v) + ": " + file);
            const LoadedDocument doc = DecodeDocument(file, row.encoding);
            // A lossy load is an accepted answer; a load that claims no loss must give back the
            // same bytes. What fails is a silent change.
            if (!doc.lossy) {
                const EncodedDocument saved =
                    EncodeDocument(doc.text, row.encoding, "Unix", doc.jisKana, doc.spellings, doc.jis0212);
                EXPECT_EQ(saved.bytes, file);
            }
            // A value taken for a lead byte would swallow the "N" and leave "Z,MAIN".
            if (row.after.starts_with("NZ")) EXPECT_NE(doc.text.find("NZ,MAIN"), std::string::npos);
        }
    }
}

TEST(DocumentFileTest, LossyLoadsAndSavesAreFlagged) {
    // The length 5 keeps the zero byte and "cd" in the input. The text ends before the zero, and
    // the flag is what tells the user that the rest is gone.
    LoadedDocument cut = DecodeDocument(std::string("ab\0cd", 5), "SJIS");
    EXPECT_EQ(cut.text, "ab");
    EXPECT_TRUE(cut.lossy);
    // 0xFF occurs nowhere in valid UTF-8.
    LoadedDocument badUtf8 = DecodeDocument("a\xff" "b", "UTF8");
    EXPECT_TRUE(badUtf8.lossy);
    EXPECT_FALSE(DecodeDocument("abc", "EUC").lossy);

    EXPECT_TRUE(EncodeDocument("a\x82", "UTF8", "Win").lossy);  // a lead byte without its trail
    EXPECT_TRUE(EncodeDocument("a\x82", "EUC", "Win").lossy);
    EXPECT_FALSE(EncodeDocument("a\x82\xa0", "EUC", "Win").lossy);
}

TEST(DocumentFileTest, WriteEncodedFileUsesTheEncodingsLineEnds) {
    // mkdtemp writes the name over the X's, so this has to be a writable array.
    char dir[] = "/tmp/qelmora-write-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    platform::SettingsList settings;
    // The key is "Retcode" followed by the encoding's name. With "Unix" the CR LF of the text
    // becomes LF, and 0x82 0xA0 becomes 0xA4 0xA2.
    settings.setValue("RetcodeEUC", "Unix");
    const std::filesystem::path path = std::filesystem::path(dir) / "a.txt";
    std::string error;
    ASSERT_TRUE(WriteEncodedFile(path, "EUC", "\x82\xa0\r\nb\r\n", settings, &error)) << error;
    EXPECT_EQ(platform::ReadFileBytes(path).value_or(""), "\xa4\xa2\nb\n");
    {
        // The limit object exists just for this write, which has to fail.
        FileSizeLimit limit(0);
        EXPECT_FALSE(WriteEncodedFile(path, "EUC", "a", settings, &error));
    }
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    // The old content is still complete, so a failed write must not truncate or replace the
    // target.
    EXPECT_EQ(platform::ReadFileBytes(path).value_or(""), "\xa4\xa2\nb\n");
    std::filesystem::remove_all(dir);
}

TEST(DocumentFileTest, EveryCorpusTextOpensAndSavesUnchanged) {
    std::ifstream answers(ENCODING_CORPUS "/answers.txt");
    std::string line;
    int texts = 0;
    while (std::getline(answers, line)) {
        std::istringstream fields(line);
        std::string file, label, retcode;
        // The fields are separated by blanks. An empty line leaves the file name empty and is
        // skipped below.
        fields >> file >> label >> retcode;
        // A damaged file (a stray byte) is there for detection; its bytes are no text.
        if (file.empty() || file[0] == '#' || label == "BINARY" || file.starts_with("damaged")) continue;
        SCOPED_TRACE(file);
        std::ifstream in(std::string(ENCODING_CORPUS "/") + file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        LoadedDocument doc = DecodeDocument(bytes, "");
        EXPECT_FALSE(doc.lossy);
        // An empty encoding means that the load found nothing to tell it by, as with plain ASCII,
        // so the text is saved as Shift_JIS.
        const std::string encoding = doc.encoding.empty() ? "SJIS" : doc.encoding;
        // As the editor saves it: iconv stays under ESC $ ( O after a JIS X 0213
        // character and nkf puts the NEC symbols of row 13 under ESC $ B, and the
        // save keeps both.
        EncodedDocument out = EncodeDocument(doc.text, encoding, retcode, doc.jisKana, doc.spellings, doc.jis0212);
        EXPECT_FALSE(out.lossy);
        std::string expected = bytes;
        // Saves write no byte order mark, so one in the original is taken off before the
        // comparison.
        for (std::string_view mark : {"\xEF\xBB\xBF", "\xFF\xFE"})
            if (expected.starts_with(mark)) expected.erase(0, mark.size());
        ++texts;
        EXPECT_TRUE(out.bytes == expected) << "saved " << testing::PrintToString(out.bytes.substr(0, 200));
    }
    // If the list cannot be opened, the loop runs zero times and would pass; the count turns that
    // into a failure.
    EXPECT_GT(texts, 150);
}

TEST(DocumentFileTest, HalfwidthKatakanaSurviveEucAndJisSaves) {
    const std::string kana = "10 PRINT \"\xB9\xDE\xB0\xD1 \xB5\xB0\xCA\xDE\xB0\"\r\n";  // ｹﾞｰﾑ ｵｰﾊﾞｰ
    struct Row {
        const char* name;
        const char* nkf;
        const char* encoding;
    } rows[] = {{"EUC", "nkf -W -e -x", "EUC"}, {"JIS with ESC ( I", "nkf -W -j -x", "JIS"}};
    // "-x" stops nkf from turning half-width katakana into full-width ones, here and in both rows,
    // so the files really contain the narrow forms.
    const std::string utf8 = RunFilter("nkf -S -w -x", kana).value();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = RunFilter(row.nkf, utf8).value();
        LoadedDocument doc = DecodeDocument(file, "");
        EXPECT_EQ(doc.encoding, row.encoding);
        EXPECT_TRUE(doc.text == kana) << testing::PrintToString(doc.text);
        // jisKana carries from the load to the save that the file had the katakana set; without it
        // a JIS save folds them, as tested further down.
        EncodedDocument out = EncodeDocument(doc.text, doc.encoding, "Win", doc.jisKana);
        EXPECT_FALSE(out.lossy);
        EXPECT_TRUE(out.bytes == file) << testing::PrintToString(out.bytes);
    }
}

TEST(DocumentFileTest, JisX0212TextsAreSavedInJisX0212AsIconvWritesThem) {
    // Latin letters and a kanji that JIS X 0208 lacks; JIS X 0213 has them elsewhere.
    const std::string utf8 = "caf\xc3\xa9 na\xc3\xafve \xc3\xbc \xe4\xb8\x82\n";  // café naïve ü 丂
    struct Row {
        const char* name;
        const char* iconvName;
        const char* encoding;
    } rows[] = {{"EUC-JP behind 0x8F", "EUC-JP", "EUC"}, {"JIS under ESC $ ( D", "ISO-2022-JP-2", "JIS"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = RunFilter(std::string("iconv -f UTF-8 -t ") + row.iconvName, utf8).value();
        LoadedDocument doc = DecodeDocument(file, row.encoding);
        EXPECT_FALSE(doc.lossy);
        EXPECT_TRUE(doc.jis0212);
        // The flag from the load decides which set the save uses for these letters, as the text
        // itself holds the same cells either way.
        EncodedDocument out = EncodeDocument(doc.text, row.encoding, "Unix", false, {}, doc.jis0212);
        EXPECT_FALSE(out.lossy);
        EXPECT_TRUE(out.bytes == file) << testing::PrintToString(out.bytes);
        EXPECT_EQ(RunFilter(std::string("iconv -f ") + row.iconvName + " -t UTF-8", out.bytes), utf8);
    }
    // Without JIS X 0212 in the file the JIS X 0213 codes stay.
    const LoadedDocument plain = DecodeDocument(RunFilter("iconv -f UTF-8 -t EUC-JISX0213", utf8).value(), "EUC");
    EXPECT_FALSE(plain.jis0212);
}

TEST(DocumentFileTest, JisWithoutTheKatakanaSetFoldsAndSaysSo) {
    const std::string kana = "\xB6\xDE\x82\xA0";  // ｶﾞあ
    // The narrow ka and its voiced mark, 0xB6 0xDE, fold into one full-width character, "%,". The
    // next two bytes, "$\"", are the character of 0x82 0xA0. Folding counts as a loss because the
    // narrow forms cannot be told from the file again.
    EncodedDocument folded = EncodeDocument(kana, "JIS", "Win");
    EXPECT_EQ(folded.bytes, "\x1B$B%,$\"\x1B(B");
    EXPECT_TRUE(folded.lossy);
    EXPECT_EQ(LossWarning(folded, "JIS"), "In JIS half-width katakana become full-width.");

    EncodedDocument both = EncodeDocument(kana + "\x82", "JIS", "Win");  // and a lead byte alone
    // The warning has three forms: katakana alone, katakana with other characters, and others
    // alone, where only "?" is mentioned.
    EXPECT_EQ(LossWarning(both, "JIS"),
              "Some characters cannot be written in JIS: half-width katakana become full-width, "
              "the others become \"?\".");
    EncodedDocument other = EncodeDocument("a\x82", "EUC", "Win");
    EXPECT_EQ(LossWarning(other, "EUC"), "Some characters cannot be written in EUC and become \"?\".");
}

TEST(DocumentFileTest, CellsBeyondOneUnitTravelThroughUtf8AndUtf16) {
    // 0xF040 lies outside the BMP, 0x8397 is two code points (ka and the semi-voiced mark).
    const std::string sjis = "\xF0\x40\x83\x97\x82\xA9\r\n";
    for (const char* encoding : {"UTF8", "Unicode"}) {
        SCOPED_TRACE(encoding);
        EncodedDocument out = EncodeDocument(sjis, encoding, "Win");
        EXPECT_FALSE(out.lossy);
        const std::string iconvName = std::string(encoding) == "UTF8" ? "UTF-8" : "UTF-16LE";
        EXPECT_TRUE(out.bytes == RunFilter("iconv -f SHIFT_JISX0213 -t " + iconvName, sjis).value());
        LoadedDocument back = DecodeDocument(out.bytes, encoding);
        EXPECT_TRUE(back.text == sjis) << testing::PrintToString(back.text);
        EXPECT_FALSE(back.lossy);
    }
}
