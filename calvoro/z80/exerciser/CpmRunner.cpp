#include "CpmRunner.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "Z80Core.h"

namespace z80 {

namespace {

constexpr uint16_t kBdosTrap = 0xF000;
// Slices long enough to keep the call overhead small, short enough that the
// HALT at the BDOS trap wastes little time spinning out its slice.
constexpr uint32_t kSlice = 1024;

}  // namespace

CpmRunner::CpmRunner(const std::vector<uint8_t>& program) {
  m_memory[0x0000] = 0x76;  // HALT: the end of the run
  m_memory[0x0005] = 0xC3;  // JP F000h
  m_memory[0x0006] = kBdosTrap & 0xFF;
  m_memory[0x0007] = kBdosTrap >> 8;
  m_memory[kBdosTrap] = 0x76;      // HALT: a BDOS call
  m_memory[kBdosTrap + 1] = 0xC9;  // RET
  const size_t room = kBdosTrap - 0x0100;
  for (size_t n = 0; n < program.size() && n < room; ++n) m_memory[0x0100 + n] = program[n];

  CpuReset(m_core);
  m_core.memory = m_memory.data();
  m_core.user = this;
  m_core.memoryRead = &CpmRunner::readMemory;
  m_core.memoryWrite = &CpmRunner::writeMemory;
  m_core.ioRead = &CpmRunner::readPort;
  m_core.ioWrite = &CpmRunner::writePort;
  m_core.acknowledge = &CpmRunner::acknowledge;
  SetSp(m_core, kBdosTrap);
  SetPc(m_core, 0x0100);
}

std::vector<uint8_t> CpmRunner::loadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

CpmResult CpmRunner::run(uint64_t cycleLimit) {
  CpmResult result;
  for (;;) {
    while (m_core.haltLength == 0) {
      result.cycles += RunCycles(m_core, kSlice);
      if (result.cycles > cycleLimit) {
        result.error = "cycle limit reached";
        result.instructions = m_core.instructions;
        return result;
      }
    }
    TakeHaltLength(m_core);
    const uint16_t pc = GetPc(m_core);
    if (pc == 0x0000) {
      result.ended = true;
      break;
    }
    if (pc != kBdosTrap) {
      char text[40];
      std::snprintf(text, sizeof text, "CPU halted at %04x", pc);
      result.error = text;
      break;
    }
    if (!bdos(result)) break;
    SetPc(m_core, kBdosTrap + 1);
  }
  result.instructions = m_core.instructions;
  return result;
}

bool CpmRunner::bdos(CpmResult& result) {
  const uint8_t function = GetRegister(m_core, kC);
  if (function == 2) {
    result.output += static_cast<char>(GetRegister(m_core, kE));
    return true;
  }
  if (function == 9) {
    uint16_t address = static_cast<uint16_t>(GetRegister(m_core, kD) << 8 | GetRegister(m_core, kE));
    for (size_t n = 0; n < 65536 && m_memory[address] != '$'; ++n) result.output += static_cast<char>(m_memory[address++]);
    return true;
  }
  result.error = "unsupported BDOS function " + std::to_string(function);
  return false;
}

uint8_t CpmRunner::readMemory(void* user, uint16_t address) {
  return static_cast<CpmRunner*>(user)->m_memory[address];
}
void CpmRunner::writeMemory(void* user, uint16_t address, uint8_t value) {
  static_cast<CpmRunner*>(user)->m_memory[address] = value;
}
uint8_t CpmRunner::readPort(void*, uint16_t) { return 0xFF; }
void CpmRunner::writePort(void*, uint16_t, uint8_t) {}
uint8_t CpmRunner::acknowledge(void*) { return 0xFF; }

}  // namespace z80
