// The emulated MSX-DOS machine that runs MGSC.COM: a CPU, 64 KB of RAM, the
// BDOS file table and the error text of the last failed compile run.
//
//   MsxDosMachine machine;
//   machine.SetImage(mgscBytes);                 // at most kImageSize bytes
//   HostFile mml(bytes), mgs;
//   if (!machine.CompileMml(mml, mgs, false)) std::cerr << machine.ErrorText();
//
// Memory during a run: 0000h-00FFh the zero page (every RST vector a HALT or
// RET, 0005h jumps to the BDOS trap, FCBs and the command tail
// " TEMP.MUS -E -S"), the program at 0100h, the BDOS trap at F000h (HALT, RET)
// and the stack at F37Ah whose return address F37Ch halts. The host runs the
// CPU in slices of 128 cycles and looks at each HALT: 0000h ends the run,
// 0038h returns, F000h serves a BDOS call, any other is an error.
#pragma once

#include <array>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "BdosFiles.h"
#include "HostFile.h"
#include "Ram64K.h"
#include "Z80Cpu.h"

class MsxDosMachine {
 public:
  static constexpr size_t kImageSize = 32768;
  // A run that has not ended after this many cycles (about ten minutes of a
  // real R800 at 7.16 MHz; a compile takes a small part of that) is stopped.
  static constexpr uint64_t kRunBudget = 4'000'000'000ull;
  static constexpr uint32_t kSlice = 128;
  static const std::array<uint8_t, 256> kZeroPage;

  explicit MsxDosMachine(std::ostream& console = std::cout);

  // False when the image does not fit (kImageSize bytes at most).
  bool SetImage(std::vector<uint8_t> image);
  // Runs MGSC.COM on "TEMP.MUS" = mml and "TEMP.MGS" = mgs. False with
  // ErrorText() on failure.
  bool CompileMml(HostFile& mml, HostFile& mgs, bool tFlag, uint64_t budget = kRunBudget);
  const std::string& ErrorText() const { return m_errorText; }

  zqv::Z80_CPU& Cpu() { return m_cpu; }
  zqv::RAM64K& Ram() { return m_ram; }
  BdosFiles& Files() { return m_files; }

 private:
  bool fail(std::string text);

  zqv::Z80_CPU m_cpu;
  zqv::RAM64K m_ram;
  BdosFiles m_files;
  std::string m_errorText;
  std::vector<uint8_t> m_image;
};
