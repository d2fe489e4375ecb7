// Runs a CP/M program such as the Z80 instruction exercisers on the core.
//
// Only what the exercisers need: 64 KB of flat RAM, the program at 0100h, the
// zero page laid out as the MSX-DOS host lays it out (0005h jumps to a HALT
// at F000h, the BDOS trap; 0006h therefore holds the top of the stack), and
// BDOS functions 2 (character in E) and 9 (text at DE up to "$"). A run ends
// when the program jumps to 0000h; any other HALT, another BDOS function or
// the cycle limit ends it with an error text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CoreContext.h"

namespace z80 {

struct CpmResult {
  bool ended = false;     // the program jumped to 0000h
  std::string output;     // everything printed through the BDOS
  std::string error;      // why the run stopped otherwise
  uint64_t cycles = 0;
  uint64_t instructions = 0;
};

class CpmRunner {
 public:
  explicit CpmRunner(const std::vector<uint8_t>& program);

  CpmResult run(uint64_t cycleLimit);

  static std::vector<uint8_t> loadFile(const std::string& path);

 private:
  static uint8_t readMemory(void* user, uint16_t address);
  static void writeMemory(void* user, uint16_t address, uint8_t value);
  static uint8_t readPort(void* user, uint16_t port);
  static void writePort(void* user, uint16_t port, uint8_t value);
  static uint8_t acknowledge(void* user);
  bool bdos(CpmResult& result);

  std::array<uint8_t, 65536> m_memory{};
  CoreContext m_core{};
};

}  // namespace z80
