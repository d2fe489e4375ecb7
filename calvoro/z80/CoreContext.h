// The state of one Z80/R800 core: registers, timing, tables and the device
// callbacks through which it reaches memory and I/O.
//
// The core knows no devices: every memory and I/O access goes through the
// callbacks, which receive `user`, unless the host hands over plain RAM. Everything runs on the caller's thread.
#pragma once

#include <cstdint>

#include "Descriptor.h"

namespace z80 {

using MemoryRead = uint8_t (*)(void* user, uint16_t address);
using MemoryWrite = void (*)(void* user, uint16_t address, uint8_t value);
using IoRead = uint8_t (*)(void* user, uint16_t port);
using IoWrite = void (*)(void* user, uint16_t port, uint8_t value);
using Acknowledge = uint8_t (*)(void* user);  // the interrupt data byte

// Indices of the main registers. They match the opcode's 3-bit register
// field, with F in the place of field 6 (the memory byte), so the host and the
// CB decoder address them the same way.
enum Register : uint8_t { kB, kC, kD, kE, kH, kL, kF, kA };

// Where CoreContext::reg holds a register: each pair low byte first, as the
// index registers, so that BC, DE and HL are one 16-bit access each on a
// little-endian host. A and F are the exception (A first).
constexpr int RegisterSlot(int index) { return index ^ 1; }

// Flag bits of F; Y and X are the undocumented bits 5 and 3.
enum Flag : uint8_t {
  kFlagC = 0x01, kFlagN = 0x02, kFlagP = 0x04, kFlagX = 0x08,
  kFlagH = 0x10, kFlagY = 0x20, kFlagZ = 0x40, kFlagS = 0x80,
};

// Accepting a maskable interrupt clears request bit 0 (the machine's only source).
constexpr uint8_t kAcceptClearsRequest = 2;

struct CoreContext {
  uint8_t reg[8];      // C B E D L H A F, see RegisterSlot
  uint8_t ixy[4];      // IXL IXH IYL IYH
  uint8_t r;           // refresh counter, +1 per opcode fetch (prefixes too)
  uint8_t i;
  uint8_t r7;          // bit 7 of R as last loaded by LD R,A
  uint8_t iff1, iff2;
  uint8_t im;
  uint8_t nmiRequest;  // not zero: an NMI is pending; taking it clears bit 0
  uint8_t irqRequest;  // any bit: a maskable interrupt is pending
  uint8_t haltLength;  // 0 running; the halting instruction's length while halted
  uint8_t fetchCost;   // cycles per opcode fetch, on top of the memory cost
  uint8_t memoryCost;  // cycles per memory access
  uint8_t ioCost;      // cycles per I/O access
  uint8_t pageBreakCost;  // R800: an access to another 256-byte page than the last
  uint16_t af2, bc2, de2, hl2;
  uint16_t sp;
  uint16_t pc;         // between runs: where the next step starts
  uint16_t latch;      // the last indexed address (WZ); BIT n,(mem) shows its high byte
  uint32_t cycles;     // executed in the current RunCycles call
  uint64_t instructions;  // steps executed since the last reset, for the benchmark
  // While a slice runs: cycles held back so that the next instruction boundary
  // tests for an interrupt request (recheck set); zero between slices.
  int64_t withheld;
  uint8_t recheck;
  // 1 when the last instruction computed the flags, so the chip's Q latch
  // holds F; 0 when it left them and Q is 0 (SCF and CCF show Q ^ F in bits
  // 5 and 3). The handlers pass this on in a register; here between slices.
  uint8_t q;
  const ExtraCycles* extra;    // null until R800Setup
  uint8_t lastPage;            // high byte of the last memory access
  uint8_t processorFlags;      // kAcceptClearsRequest
  // Flat 64 KB of RAM: when set, memory accesses read and write it directly
  // instead of calling memoryRead and memoryWrite (timing is the same).
  uint8_t* memory;
  void* user;
  MemoryRead memoryRead;
  MemoryWrite memoryWrite;
  IoRead ioRead;
  IoWrite ioWrite;
  Acknowledge acknowledge;
};

}  // namespace z80
