/*
 * Checks the substitute, split and match commands of TBRegExp on ASCII and Shift_JIS text. Two
 * tables hold the substitute and split cases, and each is walked twice: every row goes through
 * TBRegExp, then the rows marked askPerl go through the perl program, which holds the expected
 * values themselves against Perl. The other tests cover counts, positions, errors, the match limit
 * and many patterns on one object. The tests that ask Perl need perl on the machine.
 */
#include "BRegExp.h"

#include "Process.h"

#include <gtest/gtest.h>

using bregexp::BRegExpError;
using bregexp::TBRegExp;

namespace {

// Runs a Perl snippet with the input as $ARGV[0] and returns what it printed.
std::string Perl(const std::string& code, const std::string& input) {
    auto r = platform::RunCaptured({"perl", "-e", code, input}, ".");
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a string can't do.
    EXPECT_TRUE(r.started) << r.error;
    return r.output;
}

// The command is handed to TBRegExp and also pasted into Perl source, so a row with askPerl must
// read the same in both.
struct SubstCase {
    const char* name;
    const char* command;
    std::string input;
    std::string expected;
    bool askPerl;  // ASCII rows: Perl on this machine must agree
};

// Some literals are split, as in "\x83\x41" "b", because a hex escape in C++ takes in every hex
// digit that follows. The rows with empty matches fix where they may occur: for x* on "xab" the x
// is replaced, then the empty places before a, before b and at the end, which gives "--a-b-".
const SubstCase kSubstCases[] = {
    {"first only", "s/a/b/", "aaa", "baa", true},
    {"global", "s/a/b/g", "aaa", "bbb", true},
    {"swap groups", "s/(\\w+) (\\w+)/$2 $1/", "hello world", "world hello", true},
    {"empty matches", "s/x*/-/g", "abc", "-a-b-c-", true},
    {"empty after non-empty", "s/x*/-/g", "xab", "--a-b-", true},
    {"empty and non-empty mixed", "s/b*/X/g", "abba", "XaXXaX", true},
    {"unset group is empty", "s/(a)|b/[$1]/g", "ab", "[a][]", true},
    {"multi-line anchor", "s/^/> /mg", "a\nb", "> a\n> b", true},
    {"braced group", "s/(.)/${1}x/g", "ab", "axbx", true},
    {"escaped dollar", "s/a/\\$1/", "ab", "$1b", true},
    {"whole match", "s/\\d+/<$&>/g", "a12b3", "a<12>b<3>", true},
    {"double backslash", "s/\"/\\\\x22/g", "say \"hi\"", "say \\x22hi\\x22", true},
    {"hex escapes", "s/a/\\x41\\x{42}/g", "a", "AB", true},
    {"backslash digit", "s/(a)/\\1\\1/g", "ab", "aab", true},
    {"escaped delimiter", "s/\\//|/g", "a/b/c", "a|b|c", true},
    {"ignore case", "s/A/b/gi", "aA", "bb", true},
    {"match across lines", "s/a\\r\\nb/X/g", "a\r\nb", "X", true},
    // Shift_JIS: 0x8341 is a katakana whose trail byte is "A"; 0x835C has the trail byte "\".
    {"trail byte is no letter", "s/A/B/g", "\x83\x41" "A", "\x83\x41" "B", false},
    {"trail byte is no backslash", "s/\\\\/!/g", "\x83\x5C\\", "\x83\x5C!", false},
    {"dot takes a whole character", "s/^./X/", "\x83\x5C" "a", "Xa", false},
    {"double-byte literal", "s/\x83\x41/a/g", "\x83\x41\x83\x43\x83\x41", "a\x83\x43" "a", false},
    {"odd bytes come back", "s/x/y/g", "\x80x\xFF\xA0", "\x80y\xFF\xA0", false},
    {"empty matches step over characters", "s/Z*/-/g", "\x83\x41" "b", "-\x83\x41-b-", false},
};

TEST(BRegExpTest, SubstituteTable) {
    for (const auto& row : kSubstCases) {
        SCOPED_TRACE(row.name);
        // A new object for each row, so that no row depends on what an earlier one left behind.
        TBRegExp re;
        std::string text = row.input;
        re.Subst(row.command, text);
        EXPECT_EQ(text, row.expected);
    }
}

// TBRegExp takes no part here: a failure means that the table differs from Perl, not that the
// library does.
TEST(BRegExpTest, SubstituteAgreesWithPerl) {
    for (const auto& row : kSubstCases) {
        if (!row.askPerl) continue;
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Perl(std::string("$_ = $ARGV[0]; ") + row.command + "; print", row.input), row.expected);
    }
}

TEST(BRegExpTest, SubstituteReportsWhetherAnythingChanged) {
    TBRegExp re;
    std::string text = "abc";
    EXPECT_FALSE(re.Subst("s/z/y/g", text));
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(re.Subst("s/[ac]/-/g", text));
    // After Subst, Count() is the number of replacements: one for "a" and one for "c".
    EXPECT_EQ(re.Count(), 2);
    EXPECT_EQ(text, "-b-");
}

struct SplitCase {
    const char* name;
    const char* pattern;  // as Perl's split takes it
    std::string input;
    int limit;
    std::string joined;  // parts joined with "|"
    bool askPerl;
};

// Limit 0 drops empty parts at the end, a negative limit keeps them, and limit 2 leaves the rest
// of the text uncut in the second part. Each capture becomes a part after the one it ends, also
// when unset: "a,b;c" with /(,)|(;)/ gives a, ",", "", b, "", ";", c.
const SplitCase kSplitCases[] = {
    {"trailing empties dropped", "/,/", "a,b,,c,,", 0, "a|b||c", true},
    {"negative limit keeps them", "/,/", "a,b,,c,,", -1, "a|b||c||", true},
    {"limit two", "/,/", "a,b,,c,,", 2, "a|b,,c,,", true},
    {"rule line", "/##/", "pat##rep##more", 2, "pat|rep##more", true},
    {"captures are parts", "/(,)/", "a,b", 0, "a|,|b", true},
    {"unset capture is empty", "/(,)|(;)/", "a,b;c", 0, "a|,||b||;|c", true},
    {"leading empty part", "/,/", ",a", 0, "|a", true},
    {"zero-width at start gives none", "/,*/", "a,b", 0, "a|b", true},
    {"empty matches between characters", "/x*/", "axxb", 0, "a|b", true},
    {"double-byte separator", "/\x81\x41/", "a\x81\x41" "b", 0, "a|b", false},
    {"separator never inside a character", "/A/", "\x83\x41" "A" "c", 0, "\x83\x41|c", false},
};

std::string SplitJoined(TBRegExp& re, const std::string& command, const std::string& input, int limit) {
    std::string out;
    int n = re.Split(command, input, limit);
    for (int i = 0; i < n; ++i) out += (i ? "|" : "") + re.Strings(i);
    return out;
}

TEST(BRegExpTest, SplitTable) {
    for (const auto& row : kSplitCases) {
        SCOPED_TRACE(row.name);
        TBRegExp re;
        // The table holds the pattern as Perl's split takes it; the "m" in front makes it a match
        // command.
        EXPECT_EQ(SplitJoined(re, std::string("m") + row.pattern, row.input, row.limit), row.joined);
    }
}

TEST(BRegExpTest, SplitAgreesWithPerl) {
    for (const auto& row : kSplitCases) {
        if (!row.askPerl) continue;
        SCOPED_TRACE(row.name);
        // Unset captures come from Perl as undef; they are turned into empty strings to compare
        // with what Strings() gives.
        std::string code = std::string("print join('|', map { defined ? $_ : '' } split(") + row.pattern +
                           ", $ARGV[0], " + std::to_string(row.limit) + "))";
        EXPECT_EQ(Perl(code, row.input), row.joined);
    }
}

// An empty text has no parts at all, not one empty part, so even index 0 is out of range.
TEST(BRegExpTest, SplitOfEmptyTextHasNoParts) {
    TBRegExp re;
    EXPECT_EQ(re.Split("m/,/", "", 2), 0);
    EXPECT_THROW(re.Strings(0), BRegExpError);
}

TEST(BRegExpTest, MissingPartIsAnError) {
    TBRegExp re;
    // Without a separator the whole text is the one part, whatever the limit allows. A caller that
    // expects two parts gets an error for the second, not an empty string.
    ASSERT_EQ(re.Split("m/##/", "no separator", 2), 1);
    EXPECT_EQ(re.Strings(0), "no separator");
    try {
        re.Strings(1);
        FAIL() << "no error";
    } catch (const BRegExpError& e) {
        EXPECT_NE(std::string(e.what()).find("index out of range"), std::string::npos);
    }
}

TEST(BRegExpTest, MatchWithGroupsAndPositions) {
    TBRegExp re;
    ASSERT_TRUE(re.Match("m/case ([^:]*):/", "  case 1: print"));
    // After Match, Count() is the whole match plus its groups, so one group makes 2.
    EXPECT_EQ(re.Count(), 2);
    EXPECT_EQ(re.Strings(0), "case 1:");
    EXPECT_EQ(re.Strings(1), "1");
    EXPECT_EQ(re.Position(0), 2u);

    ASSERT_TRUE(re.Match("/:([\\d]+):/", "file:12:error"));  // "m" left out
    EXPECT_EQ(re.Strings(1), "12");

    ASSERT_TRUE(re.Match("m/(a)|(b)/", "xb"));
    EXPECT_EQ(re.Strings(1), "");
    // An unset group reads as an empty string; only its position tells it from a group that
    // matched nothing.
    EXPECT_EQ(re.Position(1), TBRegExp::npos);
    EXPECT_EQ(re.Strings(2), "b");

    // Positions are Shift_JIS byte offsets.
    ASSERT_TRUE(re.Match("m/B/", "\x83\x41\x83\x43" "B"));
    EXPECT_EQ(re.Position(0), 4u);

    // 0x5C is here the trail byte of a character, so it must not match as a backslash. The failed
    // match also clears the count of the one before.
    EXPECT_FALSE(re.Match("m/\\\\/", "\x83\x5C"));
    EXPECT_EQ(re.Count(), 0);
}

TEST(BRegExpTest, BadCommandsNameTheRule) {
    const char* bad[] = {"s/(/x/g", "s//x/g", "m//", "m/abc", "s/a/b", "s/a/b/q", "x/a/", "s", ""};
    for (const char* command : bad) {
        SCOPED_TRACE(command);
        TBRegExp re;
        std::string text = "abc";
        try {
            // The empty command has no first letter and so goes to Match, as do the "m" and "x"
            // ones.
            if (command[0] == 's')
                re.Subst(command, text);
            else
                re.Match(command, text);
            FAIL() << "no error";
        } catch (const BRegExpError& e) {
            // The message must quote the command as it was given, so that a user with many rules
            // can find the bad one.
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + command + "\""), std::string::npos) << e.what();
        }
        EXPECT_EQ(text, "abc");
    }
}

TEST(BRegExpTest, MatchLimitStopsRunawayPatterns) {
    TBRegExp re;
    re.setMatchLimit(10000);
    std::string text(40, 'a');
    // The "!" keeps the pattern from reaching the end, so the nested repeats try the many ways of
    // dividing 40 letters. The limit turns that into an error.
    text += '!';
    EXPECT_THROW(re.Subst("s/^(\\w+\\s?)*$/x/", text), BRegExpError);
}

// One object runs 600 different commands. If a command were given the compiled pattern of another,
// its text would not match and both checks would fail.
TEST(BRegExpTest, ManyPatternsStayCorrectPastTheCache) {
    TBRegExp re;
    for (int i = 0; i < 600; ++i) {
        std::string text = "<" + std::to_string(i) + ">";
        EXPECT_TRUE(re.Subst("s/<" + std::to_string(i) + ">/ok/", text));
        EXPECT_EQ(text, "ok");
    }
}

}  // namespace
