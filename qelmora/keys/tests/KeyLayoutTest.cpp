#include "KeyLayout.h"

#include <gtest/gtest.h>

using namespace qelmora;

TEST(KeyLayoutTest, TheLayoutKeyStepsUpAndReturnsToTheEmptyLayout) {
    struct Row {
        const char* name;
        const char* current;
        std::optional<std::string> next;
    };
    // Layouts 1 and 2 have rows (2 only in its last row); 4 has rows but 3 has none.
    const Row rows[] = {
        {"the empty layout counts as 0", "", "1"},
        {"0 goes to 1", "0", "1"},
        {"1 goes to 2", "1", "2"},
        {"2 has no successor with rows: back to the empty layout", "2", ""},
        {"a stored layout without rows still steps to one with rows", "3", "4"},
        {"the last stored layout leads home", "4", ""},
        {"not a number", "x", std::nullopt},
        {"a number with trailing text", "1a", std::nullopt},
        {"a negative number", "-1", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::SettingsList s;
        s.setValue("BtnKey1", "1234567890");
        s.setValue("BtnKey11", "abcdefghij");
        s.setValue("BtnKey28", "ABCDEFGHIJ");
        s.setValue("BtnKey41", "qwertzuiop");
        s.setValue("BtnKeyLayout", row.current);
        EXPECT_EQ(NextKeyLayout(s), row.next);
    }
}

TEST(KeyLayoutTest, ALayoutKeyIsNeededWhereverItsStepLeadsSomewhere) {
    struct Row {
        const char* name;
        const char* current;
        const char* layout1;
        bool needed;
    };
    const Row rows[] = {
        {"the empty layout alone", "", "", false},
        {"the empty layout and layout 1", "", "abc", true},
        {"layout 1 leads home", "1", "abc", true},
        {"layout 0 has no rows but leads home", "0", "", true},
        {"no layout number: the step reports it", "x", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::SettingsList s;
        s.setValue("BtnKey1", "1234567890");
        s.setValue("BtnKey11", row.layout1);
        s.setValue("BtnKeyLayout", row.current);
        EXPECT_EQ(LayoutKeyNeeded(s), row.needed);
    }
}
