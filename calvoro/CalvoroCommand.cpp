/*
 * Turns the command line into one compile and an exit code. The compiler image is loaded first, so
 * its absence is reported even when no arguments were given. The arguments, the input's size and a
 * clash between input and output are all settled before the machine runs, because a failed run
 * deletes the output name. The result stays in memory until the run has succeeded.
 */
#include "CalvoroCommand.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "AtomicFile.h"
#include "BdosFiles.h"
#include "HostFile.h"
#include "MsxDosMachine.h"

namespace fs = std::filesystem;

// The first argument is the MML name even if it starts with a dash. Options count by prefix, so
// "-Txyz" sets the flag too.
CalvoroArguments ParseCalvoroArguments(const std::vector<std::string>& args) {
  CalvoroArguments parsed;
  if (args.empty()) return parsed;
  parsed.mml = args[0];
  bool haveMgs = false;
  for (size_t n = 1; n < args.size(); ++n) {
    const std::string& arg = args[n];
    if (arg.starts_with("-T") || arg.starts_with("-t")) {
      parsed.tFlag = true;
    } else if (arg.starts_with("-")) {
      ++parsed.usageLines;
    } else if (!haveMgs) {
      parsed.mgs = arg;
      haveMgs = true;
    } else {
      parsed.tooMany = true;
      // Later arguments go unread: "a.mus b c -x" gives one usage line, "a.mus -x b c" gives two.
      break;
    }
  }
  if (!haveMgs) parsed.mgs = DefaultMgsName(parsed.mml);
  return parsed;
}

std::string DefaultMgsName(const std::string& mml) {
  fs::path path(mml);
  // "songs.v2/tune" becomes "songs.v2/tune.MGS" and "a.b.mus" becomes "a.b.MGS".
  if (path.has_extension())
    path.replace_extension(".MGS");
  else
    path += ".MGS";
  return path.string();
}

namespace {

// Compares the files themselves, not the spelling, so links and "./" forms are caught. An output
// that does not exist yet cannot be the input.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::exists(b, error) && fs::equivalent(a, b, error);
}

// An older song left beside a failed compile would be played as its result. A folder of
// that name is no output of ours and stays.
void removeStaleOutput(const std::string& mgs) {
  std::error_code error;
  // symlink_status does not follow links, so a link to a folder is removed as a link. The folder
  // test is needed because fs::remove would delete an empty folder.
  if (!fs::is_directory(fs::symlink_status(mgs, error))) fs::remove(mgs, error);
}

}  // namespace

int RunCalvoro(const std::vector<std::string>& args, const std::string& appDir,
               MsxDosMachine& machine, std::ostream& err) {
  // Joined without a separator, so appDir must end in one.
  const std::string mgscPath = appDir + "MGSC.COM";
  const auto image = platform::ReadFileBytes(mgscPath);
  if (!image) {
    err << "Can't load : " << mgscPath << "\n";
    return 1;
  }
  if (!machine.SetImage(std::vector<uint8_t>(image->begin(), image->end()))) {
    err << "Can't load : " << mgscPath << " is " << image->size() << " bytes, more than "
        << MsxDosMachine::kImageSize << "\n";
    return 1;
  }
  if (args.empty()) {
    err << kCalvoroUsage << "\n";
    return 1;
  }

  const CalvoroArguments parsed = ParseCalvoroArguments(args);
  for (int n = 0; n < parsed.usageLines; ++n) err << kCalvoroUsage << "\n";
  if (parsed.tooMany) {
    err << kCalvoroUsage << "\n";
    return 1;
  }

  // MGSC.COM reads the MML file through the BDOS, which reaches no further into a file
  // than kMaxFileSize: a larger one is refused from its size, unread.
  if (const auto start = platform::ReadFileStart(parsed.mml, 0); start && start->fileSize > BdosFiles::kMaxFileSize) {
    err << "Can't open " << parsed.mml << ": " << platform::TooLargeToRead(start->fileSize, BdosFiles::kMaxFileSize)
        << "\n";
    return 1;
  }
  auto mmlBytes = platform::ReadFileUpTo(parsed.mml, BdosFiles::kMaxFileSize);
  if (!mmlBytes) {
    err << "Can't open " << parsed.mml << "\n";
    return 1;
  }
  // Must come before the compile: otherwise a failed run would delete the user's source as stale
  // output.
  if (sameFile(parsed.mml, parsed.mgs)) {
    err << "Can't create " << parsed.mgs << ": it is the MML file itself\n";
    return 1;
  }

  HostFile mml(std::vector<uint8_t>(mmlBytes->begin(), mmlBytes->end()));
  // The HostFile has its own copy, so the first one is freed before the run.
  mmlBytes.reset();
  HostFile mgs;
  if (!machine.CompileMml(mml, mgs, parsed.tFlag)) {
    err << machine.ErrorText() << "\n";
    removeStaleOutput(parsed.mgs);
    return 1;
  }
  try {
    const auto& bytes = mgs.bytes();
    platform::WriteFileAtomic(parsed.mgs, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const std::exception& e) {
    err << "Can't create " << parsed.mgs << " (" << e.what() << ")\n";
    return 1;
  }
  return 0;
}
