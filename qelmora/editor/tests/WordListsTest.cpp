#include "SjisLines.h"
#include "WordLists.h"

#include "TestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qelmora;

TEST(WordListsTest, PathsByTheChosenList) {
    EXPECT_EQ(WordListPath("/a/", ""), "/a/kouho.ini");
    EXPECT_EQ(WordListPath("/a/", "dbpro"), "/a/wordlists/dbpro_kouho.ini");
}

TEST(WordListsTest, ReadAsUtf8WhenValidElseShiftJisAndHeldAsShiftJis) {
    TestDir dir;
    dir.write("utf8.ini", "PRINT,print.htm\r\n表示\nLOCATE");
    dir.write("sjis.ini", "PRINT\r\n\x95\x5c\x8e\xa6\r\n");
    const auto utf8 = LoadSjisLines((dir / "utf8.ini").string());
    ASSERT_TRUE(utf8);
    EXPECT_EQ(*utf8, (std::vector<std::string>{"PRINT,print.htm", "\x95\x5c\x8e\xa6", "LOCATE"}));
    const auto sjis = LoadSjisLines((dir / "sjis.ini").string());
    ASSERT_TRUE(sjis);
    EXPECT_EQ(*sjis, (std::vector<std::string>{"PRINT", "\x95\x5c\x8e\xa6"}));
    EXPECT_FALSE(LoadSjisLines((dir / "missing.ini").string()));
}

TEST(WordListsTest, NoLinesFromWhatIsNoRegularFile) {
    TestDir dir;
    // A FIFO put in place of a list would hold the editor's start for good.
    ASSERT_EQ(mkfifo((dir / "kouho.ini").c_str(), 0600), 0);
    EXPECT_FALSE(LoadSjisLines((dir / "kouho.ini").string()));
    EXPECT_FALSE(LoadSjisLines(dir.path().string()));
}

TEST(WordListsTest, ShippedListsAreThere) {
    for (const char* wl : {"", "msx", "dbpro", "agk"}) {
        SCOPED_TRACE(wl);
        const auto list = LoadSjisLines(WordListPath(std::string(SUITE_DIR) + "/", wl));
        ASSERT_TRUE(list);
        EXPECT_GT(list->size(), 10u);
    }
}
