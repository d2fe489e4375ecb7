// The real calvoro binary, copied into a temporary program folder with one of
// our own MSX-DOS programs (assembled by pasmo) as its MGSC.COM.
#include "BdosFiles.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; run() passes it on so that the child gets the
// environment of the test.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Gives an empty string for a file that can't be opened, so a test that expects empty content must
// check separately that the file exists.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& path, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the program under test starts.
  std::ofstream(path, std::ios::binary) << text;
}

struct Result {
  // Stays -1 when the program could not be started; an exit status is 0 to 255.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the program in dir with stdout and stderr kept apart.
Result run(const fs::path& dir, const std::vector<std::string>& args) {
  const fs::path program = dir / "calvoro";
  std::vector<std::string> argv = {program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // The pointers lead into the strings of argv, which must therefore not change until the spawn is
  // done. The null pointer ends the list, as posix_spawn requires.
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  // Files take output of any length without blocking the child, as a full pipe would while the
  // parent waits.
  const fs::path outFile = dir / ".stdout", errFile = dir / ".stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string oldDir = fs::current_path().string();
  // The child inherits the current folder, so relative names in args are looked up in dir. The
  // setting belongs to the whole test process and is put back right after the spawn, before the
  // failure check can return.
  fs::current_path(dir);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, raw.data(), environ);
  fs::current_path(oldDir);
  posix_spawn_file_actions_destroy(&actions);
  Result result;
  if (spawned != 0) return result;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal gives 128 plus the signal number, as in a shell: signal 11 becomes
  // 139.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readText(outFile);
  result.err = readText(errFile);
  // Both files lie in dir and would otherwise turn up in listing().
  fs::remove(outFile);
  fs::remove(errFile);
  return result;
}

// The MML text: 300 bytes, so the last record is a short one.
std::string mmlText() {
  std::string text;
  for (int n = 0; n < 300; ++n) text += static_cast<char>('A' + n % 26);
  return text;
}

// What the copy program writes: whole records, as long as a record starts
// within the file (one starting exactly at its end reads as zeros).
std::string copied(const std::string& mml) {
  std::string out = mml;
  // For 300 bytes this is 300 / 128 + 1 = 3 records, 384 bytes with 84 zeros at the end. A text of
  // 256 bytes would also give 384, the last record being all zeros.
  out.resize((mml.size() / 128 + 1) * 128, '\0');
  return out;
}

class CalvoroProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh folder of its own: engineers and CI run this suite side by side.
    std::string tmpl = (fs::temp_directory_path() / "calvoro-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so tmpl holds the real folder name only after this
    // call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    // The program looks for MGSC.COM in this folder, so the binary is copied here and useProgram()
    // puts the chosen program next to it.
    fs::copy_file(CALVORO_BINARY, dir / "calvoro");
  }
  void TearDown() override { fs::remove_all(dir); }

  void useProgram(const std::string& name) {
    fs::copy_file(fs::path(CALVORO_PROGRAMS) / (name + ".com"), dir / "MGSC.COM",
                  fs::copy_options::overwrite_existing);
  }
  std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      names.push_back(fs::relative(entry.path(), dir).string());
    // Directory iteration has no defined order; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
};

TEST_F(CalvoroProgramTest, CompileRuns) {
  const std::string usage = "Usage: calvoro MMLFILENAME [MGSFILENAME] [-T]\n";
  // The 31 characters between the brackets are the command tail. The flag replaces two of its
  // blanks with -T, so the length stays the same; the -T after the bracket is there in both cases.
  const std::string blankTail = "[ TEMP.MUS -E -S                ]-T         ";
  const std::string tTail = "[ TEMP.MUS -E -S-T              ]-T         ";
  struct Row {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    int exitCode;
    std::string out;
    std::string err;
    const char* mgs;                  // the output file expected, or null for none
    std::optional<std::string> content;  // its content, when checked
  };
  const std::string mml = mmlText();
  // Rows with exit code 0 expect an output file even when the program wrote nothing to it, hence
  // the empty strings as content. Rows with exit code 1 expect no output file. The RET row ends in
  // two newlines because the machine's error text already has one and the command adds another.
  const Row rows[] = {
      {"copy through the BDOS", "copy", {"song.mml"}, 0, "copied\r\n", "", "song.MGS", copied(mml)},
      {"named output", "copy", {"song.mml", "out/x.mgs"}, 0, "copied\r\n", "", "out/x.mgs", copied(mml)},
      {"dot in a folder name", "copy", {"music.d/song"}, 0, "copied\r\n", "", "music.d/song.MGS", copied(mml)},
      {"unknown option prints the usage and goes on", "copy", {"song.mml", "-x"}, 0, "copied\r\n", usage,
       "song.MGS", copied(mml)},
      {"two output names", "copy", {"song.mml", "a.mgs", "b.mgs"}, 1, "", usage, nullptr, {}},
      {"no arguments", "copy", {}, 1, "", usage, nullptr, {}},
      {"missing MML file", "copy", {"nothere.mml"}, 1, "", "Can't open nothere.mml\n", nullptr, {}},
      {"folder as MML file", "copy", {"music.d"}, 1, "", "Can't open music.d\n", nullptr, {}},
      {"unsupported function", "unsupported", {"song.mml"}, 1, "", "Unsupported BDOS call : Function 14H\n",
       nullptr, {}},
      {"never ends", "endless", {"song.mml"}, 1, "", "MGSC.COM did not end within 4000000000 cycles.\n",
       nullptr, {}},
      {"ends with RET", "ret", {"song.mml"}, 1, "", "CPU halted at:f37c\n\n", nullptr, {}},
      {"other names get FFh and touch no file", "othername", {"song.mml"}, 0, "YYYYY", "", "song.MGS",
       std::string()},
      {"runaway record number", "bigrecord", {"song.mml"}, 0, "Y", "", "song.MGS", std::string()},
      {"command tail", "tail", {"song.mml"}, 0, blankTail, "", "song.MGS", std::string()},
      {"command tail with -T", "tail", {"song.mml", "-T"}, 0, tTail, "", "song.MGS", std::string()},
      {"command tail with -t first", "tail", {"song.mml", "-t", "x.mgs"}, 0, tTail, "", "x.mgs", std::string()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    useProgram(row.program);
    writeText(dir / "song.mml", mml);
    fs::create_directories(dir / "music.d");
    fs::create_directories(dir / "out");
    writeText(dir / "music.d" / "song", mml);
    const Result result = run(dir, row.args);
    EXPECT_EQ(result.exitCode, row.exitCode);
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(result.err, row.err);
    // The complete listing is compared, so a stray file, or output left by a failed run, fails the
    // row as surely as a missing song does.
    std::vector<std::string> expected = {"MGSC.COM", "calvoro", "music.d", "music.d/song", "out", "song.mml"};
    if (row.mgs) expected.push_back(row.mgs);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(), expected);
    if (row.mgs && row.content) {
      EXPECT_EQ(readText(dir / row.mgs), *row.content);
    }
    TearDown();
  }
}

// An MML file larger than the BDOS reaches is refused from its size, unread (the files
// are sparse), and an older song of that name stays, as for any unreadable MML file.
TEST_F(CalvoroProgramTest, MmlPastTheBdosReachIsRefusedNamingItsSize) {
  useProgram("copy");
  // The first size is one byte over the limit and tests the boundary; the second is 1 GB, which
  // would be slow to read if the size were not checked first.
  for (const uint64_t size : {uint64_t(BdosFiles::kMaxFileSize) + 1, uint64_t(1) << 30}) {
    SCOPED_TRACE(size);
    writeText(dir / "song.mml", "");
    // Extends the empty file without writing data, which keeps it sparse where the file system
    // allows.
    fs::resize_file(dir / "song.mml", size);
    writeText(dir / "song.MGS", "older song");
    const Result result = run(dir, {"song.mml"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Can't open song.mml: it is " + std::to_string(size) +
                              " bytes; a file of more than 16 MB is not read\n");
    EXPECT_EQ(readText(dir / "song.MGS"), "older song");
  }
}

TEST_F(CalvoroProgramTest, MissingMgscComIsReportedFirst) {
  // There are no arguments either, yet the message is about MGSC.COM and not the usage, which
  // shows the order of the checks.
  const Result result = run(dir, {});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Can't load : " + (dir / "MGSC.COM").string() + "\n");
}

TEST_F(CalvoroProgramTest, OversizedMgscComIsRefused) {
  writeText(dir / "MGSC.COM", std::string(40000, '\0'));
  // The MML file is present and readable, so the size of MGSC.COM is the one reason left for the
  // failure.
  writeText(dir / "song.mml", "x");
  const Result result = run(dir, {"song.mml"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Can't load : " + (dir / "MGSC.COM").string() + " is 40000 bytes, more than 32768\n");
  EXPECT_FALSE(fs::exists(dir / "song.MGS"));
}

// calvoro x.MGS names its own input as the output: refused, input intact.
TEST_F(CalvoroProgramTest, NeverOverwritesItsOwnInput) {
  useProgram("copy");
  const std::string mml = mmlText();
  writeText(dir / "x.MGS", mml);
  // The default output name for x.MGS is x.MGS itself. The second spelling, ./x.MGS, differs as
  // text but is the same file, so comparing the names alone would not catch it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"x.MGS"}, std::vector<std::string>{"x.MGS", "./x.MGS"}}) {
    const Result result = run(dir, args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Can't create"), std::string::npos) << result.err;
    EXPECT_EQ(readText(dir / "x.MGS"), mml);
  }
}

// An older song must not pass for the result of a compile that failed; a failure
// before the compile leaves it alone.
TEST_F(CalvoroProgramTest, OnlyAFailedCompileRemovesTheOldOutput) {
  struct Row {
    const char* name;
    const char* program;  // null: no MGSC.COM
    std::vector<std::string> args;
    bool oldKept;
  };
  // The rows with a missing MML file or a folder name song.MGS explicitly. Their default outputs
  // would be missing.MGS and folder.MGS, and the old song would not be at stake.
  const Row rows[] = {
      {"compile fails", "unsupported", {"song.mml"}, false},
      {"no MGSC.COM", nullptr, {"song.mml"}, true},
      {"usage error", "unsupported", {"song.mml", "song.MGS", "other.MGS"}, true},
      {"MML file missing", "unsupported", {"missing.mml", "song.MGS"}, true},
      {"MML file is a folder", "unsupported", {"folder.mml", "song.MGS"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    if (row.program) useProgram(row.program);
    writeText(dir / "song.mml", mmlText());
    fs::create_directory(dir / "folder.mml");
    writeText(dir / "song.MGS", "old result");
    const Result result = run(dir, row.args);
    EXPECT_EQ(result.exitCode, 1);
    // Every row exits with 1; whether the old song is still there is what separates a failed
    // compile from an earlier failure.
    EXPECT_EQ(fs::exists(dir / "song.MGS"), row.oldKept);
    TearDown();
  }
}

}  // namespace
