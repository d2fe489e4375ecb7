// The game a DarkBASIC Pro run started, kept by its process id in the per-user runtime
// folder (one record per game file), so that the next run can close it before the new
// build replaces the file.
#pragma once

#include <sys/types.h>

#include <string>

namespace wendro {

struct JobEnvironment;

// Ends the recorded game when it still runs from that file; gives up after two seconds
// when it will not go.
void CloseRunningGame(const JobEnvironment& env, const std::string& exe);

// Without the record the next run just cannot close this game: a failure is no error.
void RecordStartedGame(const JobEnvironment& env, const std::string& exe, pid_t pid);

}  // namespace wendro
