// Table-driven Z80/R800 core: runs whole instructions for a budget of cycles.
//
// Usage:
//   z80::CoreContext core;
//   z80::CpuReset(core);                 // R800 timing, IM 1, interrupts off
//   core.user = &bus; core.memoryRead = ...; core.memoryWrite = ...;
//   core.memory = ram;                   // optional: plain 64 KB RAM, much faster
//   z80::SetPc(core, 0x0100);
//   while (core.haltLength == 0) z80::RunCycles(core, 128);
//
// Covers the documented and undocumented Z80 instruction set (IXH/IXL/IYH/IYL,
// SLL, the DD/FD CB forms that also load a register, mirrored NEG/RETN/IM,
// IN F,(C), OUT (C),0, flag bits 5 and 3) and the R800's MULUB and MULUW.
// Leaves out: the cycle-exact bus of a real chip, the event list of timed
// device events (nothing schedules one), and undocumented R800 opcodes.
// I/O reads answer whatever the callback returns; an unattached port is the
// host's business (the MSX-DOS machine answers FFh).
#pragma once

#include <cstdint>

#include "CoreContext.h"

namespace z80 {

// Executes whole instructions until the cycle count reaches the budget (the
// last instruction may overshoot) and returns the cycles executed. A HALT keeps
// executing itself, so a halted core also spends its budget.
uint32_t RunCycles(CoreContext& c, uint32_t budget);

// Clears all state: fetch cost 0, memory cost 3, I/O cost 4, no tables, no callbacks.
void CoreDefaults(CoreContext& c);
// CoreDefaults with R800 timing (memory and I/O cost 1, page-break penalty) and the tables.
void R800Setup(CoreContext& c);
// The CPU reset of the MSX machine: R800Setup, then fetch cost 2, A = 0,
// not halted, IFF1 = IFF2 = 0, IM 1, no requests. Callbacks are left to the caller.
void CpuReset(CoreContext& c);

uint8_t GetRegister(const CoreContext& c, int index);  // Register: B C D E H L F A
void SetRegister(CoreContext& c, int index, uint8_t value);
uint8_t TakeHaltLength(CoreContext& c);  // reads and clears it
void SetSp(CoreContext& c, uint16_t sp);
void SetPc(CoreContext& c, uint16_t pc);
uint16_t GetPc(const CoreContext& c);

}  // namespace z80
