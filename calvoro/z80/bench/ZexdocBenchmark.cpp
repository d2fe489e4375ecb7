// Speed of the core: runs the whole of ZEXDOC and prints the host time and
// the instructions executed per second. Not a test; build it optimised.
//
//   z80bench [path/to/zexdoc.com [cycle limit]]
// A cycle limit cuts the run short, for profiling under callgrind.
#include <chrono>
#include <cstdio>
#include <string>

#include "CpmRunner.h"

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : std::string(SUITE_TESTDATA) + "/z80/zexdoc.com";
  const auto program = z80::CpmRunner::loadFile(path);
  if (program.empty()) {
    std::fprintf(stderr, "Can't load : %s\n", path.c_str());
    return 1;
  }
  z80::CpmRunner runner(program);
  const auto start = std::chrono::steady_clock::now();
  const uint64_t limit = argc > 2 ? std::stoull(argv[2]) : UINT64_MAX;
  const z80::CpmResult result = runner.run(limit);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::fputs(result.output.c_str(), stdout);
  std::printf("\n%s\n", result.ended ? "run ended" : result.error.c_str());
  std::printf("host time     %.2f s\n", seconds);
  std::printf("instructions  %llu (%.1f million per second)\n",
              static_cast<unsigned long long>(result.instructions), result.instructions / seconds / 1e6);
  std::printf("cycles        %llu (%.1f million per second)\n",
              static_cast<unsigned long long>(result.cycles), result.cycles / seconds / 1e6);
  return result.ended ? 0 : 1;
}
