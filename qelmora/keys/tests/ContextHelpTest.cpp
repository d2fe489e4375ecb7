#include "ContextHelp.h"

#include <gtest/gtest.h>

using namespace qelmora;

TEST(ContextHelpTest, TheWordAtTheCaretNamesThePage) {
    const std::vector<std::string> entries = {"printc,print colour,printc.htm", "Print,Print text,Print.htm",
                                              "print,print text,print.htm", "SYNC,Sub\\sync.htm", "LOAD"};
    const HelpFolders db{"dbpro", "/opt/db/", "/opt/agk Tier1/"};
    const HelpFolders agk{"agk", "/opt/db/", "/opt/agk Tier1/"};
    struct Row {
        const char* name;
        std::string line;
        size_t caret;
        HelpFolders folders;
        std::optional<HelpRequest> request;
    };
    const Row rows[] = {
        {"inside print: its first entry in exact case", "  print x", 4, db,
         HelpRequest{"/opt/db/Help/commands", "printc.htm"}},
        {"the word reaches forward past the caret", "print", 1, db, HelpRequest{"/opt/db/Help/commands", "printc.htm"}},
        {"AGK with Tier in its folder: Reference", "Print(1)", 3, agk,
         HelpRequest{"/opt/agk Tier1/Help/Reference", "Print.htm"}},
        {"backslashes of the word list become slashes", "SYNC", 2, db, HelpRequest{"/opt/db/Help/commands", "Sub/sync.htm"}},
        {"an entry without a comma gives its text without its first character", "LOAD", 2, db,
         HelpRequest{"/opt/db/Help/commands", "OAD"}},
        {"no entry: the list of commands", "wait", 2, db, HelpRequest{"/opt/db/Help", "commands.html"}},
        {"no entry under AGK: its menu page", "wait", 2, agk, HelpRequest{"/opt/agk Tier1/Help", "menu.htm"}},
        {"a blank after the caret", "print x", 5, db, std::nullopt},
        {"the caret at the line start", "print", 0, db, std::nullopt},
        {"the caret behind a double-byte character whose trail byte is a letter", "\x83\x41" "B", 2, db, std::nullopt},
        {"no help folder set", "print", 2, HelpFolders{"dbpro", "", ""}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ContextHelpRequest(row.line, row.caret, entries, row.folders), row.request);
    }
}
