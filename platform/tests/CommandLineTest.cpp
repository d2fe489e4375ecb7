/*
 * Fixes the rules by which a command line becomes arguments and arguments become a line again,
 * mostly as tables of input and expected list. Splitting comes first because the others build on
 * its rule: quoting must survive it, and a template is expected to give arguments that keep their
 * blanks.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

using namespace platform;
using Args = std::vector<std::string>;

TEST(CommandLine, SplitsByTheLauncherRule) {
    struct Row {
        const char* name;
        const char* line;
        Args args;
    };
    // A quote may open or close anywhere in an argument. In a\"b c" d the backslash is an ordinary
    // character, the quote after it opens, and the next one closes after c, which gives a\b c and
    // then d.
    const Row rows[] = {
        {"blanks and tabs separate", "a  b\tc", {"a", "b", "c"}},
        {"quotes keep blanks and are dropped", R"("a b" c)", {"a b", "c"}},
        {"quote inside an argument", R"(infile="C:/x y.bin" org=8500)", {"infile=C:/x y.bin", "org=8500"}},
        {"whole argument quoted", R"("infile=C:/x y.bin")", {"infile=C:/x y.bin"}},
        {"empty argument", R"(a "" b)", {"a", "", "b"}},
        {"unclosed quote runs to the end", R"(a "b c)", {"a", "b c"}},
        {"no backslash escapes", R"(a\"b c" d)", {R"(a\b c)", "d"}},
        {"semicolon and percent stay", "x;y %g", {"x;y", "%g"}},
        {"empty line", "   ", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SplitCommandLine(row.line), row.args);
    }
}

TEST(CommandLine, QuotingRoundTrips) {
    const Args args = {"plain", "with blank", "", "semi;colon", "%g", "tab\there"};
    EXPECT_EQ(SplitCommandLine(JoinCommandLine(args)), args);
    // With no escape in the splitting rule, a quote inside an argument has no written form, so it
    // is refused.
    EXPECT_THROW(QuoteArgument("say \"hi\""), std::invalid_argument);
}

TEST(CommandLine, TemplateExpandsInsideArgumentsInOnePass) {
    // The value of %f contains %g, itself a placeholder with an empty value: a second pass would
    // turn "my game;%g.bas" into "my game;.bas". The true on %a marks a list.
    const std::vector<Placeholder> ph = {
        {"%f", "/src/my game;%g.bas"},
        {"%a", "-v \"two words\"", true},
        {"%s", ""},
        {"%d", "/src/"},
        {"%g", ""},
    };
    struct Row {
        const char* name;
        const char* templ;
        Args args;
    };
    const Row rows[] = {
        {"file with blank, ';' and a placeholder stays one argument", "cc %f", {"cc", "/src/my game;%g.bas"}},
        {"placeholder inside an argument", "cc /include=%d /post=x", {"cc", "/include=/src/", "/post=x"}},
        {"list placeholder alone is split", "cc %a %f", {"cc", "-v", "two words", "/src/my game;%g.bas"}},
        {"list placeholder inside an argument is not split", "cc -o%a", {"cc", "-o-v \"two words\""}},
        {"empty placeholder alone leaves no argument", "%g tool %s x", {"tool", "x"}},
        {"empty placeholder inside an argument", "tool a%sb", {"tool", "ab"}},
        {"quoted template argument", R"("/opt/my tools/cc" %f)", {"/opt/my tools/cc", "/src/my game;%g.bas"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ExpandCommandTemplate(row.templ, ph), row.args);
    }
}
