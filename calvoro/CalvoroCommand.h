// The Calvoro command line and the compile run around the emulated machine.
//
//   calvoro MMLFILENAME [MGSFILENAME] [-T]
//
// MGSC.COM comes from the program's own folder. The MML file is read whole
// before the run, up to the 16 MB the BDOS reaches (a larger one is refused
// naming its size, unread); the MGS file is written (atomically) only after a
// successful run, so a failed or interrupted compile leaves no partial ".MGS",
// which the editor would take for a result. A compile that fails removes an
// older ".MGS" of that name; failures before the compile (usage, no MGSC.COM,
// an MML file that cannot be read) leave it alone. Messages go to standard error;
// what MGSC.COM prints goes to standard output. Exit code 0 or 1.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class MsxDosMachine;

struct CalvoroArguments {
  std::string mml;
  std::string mgs;
  bool tFlag = false;
  int usageLines = 0;   // unknown options: the usage line, and the run goes on
  bool tooMany = false;  // a second MGS name: usage line and exit 1
};

// args without the program name; the first one is the MML file.
CalvoroArguments ParseCalvoroArguments(const std::vector<std::string>& args);

// The MML name with the extension of its file name replaced by ".MGS"
// (appended when the file name has none); dots in folder names stay.
std::string DefaultMgsName(const std::string& mml);

// The whole program run; returns the exit code.
int RunCalvoro(const std::vector<std::string>& args, const std::string& appDir,
               MsxDosMachine& machine, std::ostream& err);

inline constexpr const char* kCalvoroUsage = "Usage: calvoro MMLFILENAME [MGSFILENAME] [-T]";
