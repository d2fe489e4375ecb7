/*
 * Tests how the command line is turned into file names and flags, without running a compile. Each
 * table row is one input with its expected result, and SCOPED_TRACE names the row in a failure
 * message.
 */
#include "CalvoroCommand.h"

#include <gtest/gtest.h>

namespace {

TEST(CalvoroCommandTest, DefaultMgsNameReplacesOnlyTheFileExtension) {
  struct Row {
    const char* mml;
    const char* mgs;
  };
  // A dot counts as the start of an extension when it is in the last path component and not its
  // first character. So the dots in music.d/song and dir/.hidden stay and .MGS is appended, while
  // the bare dot of "song." is replaced.
  const Row rows[] = {
      {"song.mml", "song.MGS"},
      {"music.d/song", "music.d/song.MGS"},
      {"/home/u/my.tunes/x.y.mml", "/home/u/my.tunes/x.y.MGS"},
      {"song", "song.MGS"},
      {"song.", "song.MGS"},
      {"dir/.hidden", "dir/.hidden.MGS"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mml);
    EXPECT_EQ(DefaultMgsName(row.mml), row.mgs);
  }
}

TEST(CalvoroCommandTest, ArgumentsAfterTheMmlName) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string mml, mgs;
    bool tFlag;
    int usageLines;
    bool tooMany;
  };
  // The first argument is the MML name even when it starts with a dash, so -T.mml does not set the
  // flag. A second MGS name sets tooMany and the first one is kept; an unknown option adds a usage
  // line and parsing goes on.
  const Row rows[] = {
      {"MML only", {"a.mml"}, "a.mml", "a.MGS", false, 0, false},
      {"MML and MGS", {"a.mml", "b.mgs"}, "a.mml", "b.mgs", false, 0, false},
      {"-T after the names", {"a.mml", "b.mgs", "-T"}, "a.mml", "b.mgs", true, 0, false},
      {"-t before the MGS name", {"a.mml", "-t", "b.mgs"}, "a.mml", "b.mgs", true, 0, false},
      {"-Tx counts as -T", {"a.mml", "-Tx"}, "a.mml", "a.MGS", true, 0, false},
      {"unknown option", {"a.mml", "-x"}, "a.mml", "a.MGS", false, 1, false},
      {"MML name starting with -", {"-T.mml"}, "-T.mml", "-T.MGS", false, 0, false},
      {"two MGS names", {"a.mml", "b.mgs", "c.mgs"}, "a.mml", "b.mgs", false, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CalvoroArguments parsed = ParseCalvoroArguments(row.args);
    EXPECT_EQ(parsed.mml, row.mml);
    EXPECT_EQ(parsed.mgs, row.mgs);
    EXPECT_EQ(parsed.tFlag, row.tFlag);
    EXPECT_EQ(parsed.usageLines, row.usageLines);
    EXPECT_EQ(parsed.tooMany, row.tooMany);
  }
}

}  // namespace
