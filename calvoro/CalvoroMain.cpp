// calvoro: compiles one MML file into one MGS file by running the user's
// MGSC.COM on an emulated MSX-DOS machine.
#include <iostream>
#include <string>
#include <vector>

#include "AppDir.h"
#include "CalvoroCommand.h"
#include "MsxDosMachine.h"

namespace {
// The one machine of the process; its 64 KB do not belong on the stack.
MsxDosMachine TheMachine;
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int code = RunCalvoro(args, platform::AppDir(), TheMachine, std::cerr);
  std::cout.flush();
  return code;
}
