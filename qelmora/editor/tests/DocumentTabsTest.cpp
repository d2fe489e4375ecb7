#include "DocumentTabs.h"
#include "SaveAsRules.h"

#include <gtest/gtest.h>

#include <set>

using namespace qelmora;

namespace {

std::string Names(const DocumentTabs& tabs) {
    std::string out;
    for (int i = 0; i < tabs.count(); ++i) out += (i ? " " : "") + tabs.at(i).path;
    return out;
}

}  // namespace

TEST(DocumentTabsTest, UnsavedDocumentsAreNumberedAfterTheLastOne) {
    DocumentTabs tabs;
    tabs.addNew();
    tabs.addNew();
    tabs.addNew();
    EXPECT_EQ(Names(tabs), "New0 New1 New2");
    tabs.remove(1);
    tabs.addNew();
    EXPECT_EQ(Names(tabs), "New0 New2 New3");
    tabs.move(2, 0);
    tabs.addNew();
    EXPECT_EQ(Names(tabs), "New3 New0 New2 New3");
    // A saved file whose name begins with "New" is no unsaved document.
    tabs.addFile("/home/me/Newfile.txt");
    tabs.addNew();
    EXPECT_EQ(tabs.at(5).path, "New4");
    EXPECT_FALSE(tabs.at(4).unsaved);
}

TEST(DocumentTabsTest, SixtyFourIsFull) {
    DocumentTabs tabs;
    for (int i = 0; i < DocumentTabs::kMaxTabs; ++i) tabs.addNew();
    EXPECT_TRUE(tabs.full());
    EXPECT_EQ(tabs.at(63).path, "New63");
    EXPECT_THROW(tabs.addFile("/x"), std::logic_error);
}

TEST(DocumentTabsTest, FileDirectiveNeverLeavesTheProjectsFolder) {
    struct Row {
        const char* value;
        SaveAsTarget::Kind kind;
        const char* path;
    };
    const Row rows[] = {
        {"demo.bas", SaveAsTarget::InProjects, "/suite/projects/demo.bas"},
        {"sub/demo.bas", SaveAsTarget::InProjects, "/suite/projects/sub/demo.bas"},
        {"sub/../demo.bas", SaveAsTarget::InProjects, "/suite/projects/demo.bas"},
        {"../qelmora.ini", SaveAsTarget::Refused, "/suite/qelmora.ini"},
        {"a/../../x", SaveAsTarget::Refused, "/suite/x"},
        {"..", SaveAsTarget::Refused, "/suite"},
        {".", SaveAsTarget::Refused, "/suite/projects"},
        {"/home/me/x.bas", SaveAsTarget::Dialog, "/home/me/x.bas"},
        {"", SaveAsTarget::Dialog, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        SaveAsTarget t = ResolveFileDirective(row.value, "/suite/");
        EXPECT_EQ(t.kind, row.kind);
        if (row.kind != SaveAsTarget::Refused) {
            EXPECT_EQ(t.path, row.path);
        }
    }
}

TEST(DocumentTabsTest, SaveFilterIsSniffedFromTheText) {
    struct Row {
        const char* text;
        const char* filter;
    };
    const Row rows[] = {
        {"VirtualRes 1\r\nsyncOn;", "*.g2|*.g2"},
        {"syncOn;", "*.g|*.g"},
        {"#opll_mode 1", "*.mus|*.mus"},
        {"class A {}\r\ninclude \"x\"", "*.ccz80++|*.ccz80++"},
        {"include \"msx.h\"", "*.ccz80|*.ccz80"},
        {"include msx.h", "*.bas;*.txt|*.bas;*.txt"},
        {"Class A", "*.bas;*.txt|*.bas;*.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(SniffSaveFilter(row.text, "*.bas;*.txt"), row.filter);
    }
}

TEST(DocumentTabsTest, BackupNamesCountUp) {
    std::set<std::string> existing;
    auto exists = [&](const std::string& p) { return existing.count(p) > 0; };
    for (const char* expected : {"prog.ba~", "prog.ba~0", "prog.ba~1"}) {
        std::string name = BackupName("prog.bas", exists);
        EXPECT_EQ(name, expected);
        existing.insert(name);
    }
}
