/*
 * Joins the emulation core to the devices attached to it. Execute runs the core on m_core.
 * Accesses the core makes through its callbacks arrive in static functions, which turn the user
 * pointer back into this object and go through Read or Write with id 0 or 1. With plain RAM at
 * index 0 the core gets a direct pointer instead; both Attach and Reset work it out anew, so they
 * may be called in either order.
 */
#include "Z80Cpu.h"

#include <typeinfo>

#include "Ram64K.h"
#include "Z80Core.h"

namespace zqv {

bool Z80_CPU::Reset() {
  // The pointers are filled in after CpuReset, so nothing it does to the context can undo them.
  z80::CpuReset(m_core);
  m_core.memory = flatMemory();
  m_core.user = this;
  m_core.memoryRead = &Z80_CPU::memoryRead;
  m_core.memoryWrite = &Z80_CPU::memoryWrite;
  m_core.ioRead = &Z80_CPU::ioRead;
  m_core.ioWrite = &Z80_CPU::ioWrite;
  m_core.acknowledge = &Z80_CPU::acknowledge;
  return false;
}

bool Z80_CPU::Write(uint32_t address, uint32_t value, int deviceId) {
  if (deviceId < 0 || deviceId > 1 || !m_devices[deviceId]) return false;
  return m_devices[deviceId]->Write(address, value, 0);
}

bool Z80_CPU::Read(uint32_t address, uint32_t& value, int deviceId) {
  if (deviceId < 0 || deviceId > 1 || !m_devices[deviceId]) return false;
  return m_devices[deviceId]->Read(address, value, 0);
}

void Z80_CPU::Attach(int index, Device* device) {
  // at() throws std::out_of_range for an index other than 0 or 1. The direct pointer is renewed
  // because the core would otherwise keep using the previous memory device's bytes.
  m_devices.at(index) = device;
  m_core.memory = flatMemory();
}

// Plain RAM as the memory device is read and written by the core directly,
// saving two calls per access. Only RAM64K itself: a class derived from it
// could override Read or Write, which direct access would bypass.
uint8_t* Z80_CPU::flatMemory() {
  Device* device = m_devices[0];
  // The null test must come first: typeid of a dereferenced null pointer throws std::bad_typeid.
  if (!device || typeid(*device) != typeid(RAM64K)) return nullptr;
  return static_cast<RAM64K*>(device)->Data();
}

uint32_t Z80_CPU::Execute(uint32_t cycles) { return z80::RunCycles(m_core, cycles); }

void Z80_CPU::ReadBlock(uint16_t address, uint8_t* target, size_t count) {
  for (size_t n = 0; n < count; ++n) {
    // Without a memory device the target gets zeros. The cast wraps the address, so two bytes from
    // FFFFh come from FFFFh and 0000h.
    uint32_t value = 0;
    Read(static_cast<uint16_t>(address + n), value, 0);
    target[n] = static_cast<uint8_t>(value);
  }
}

void Z80_CPU::WriteBlock(uint16_t address, const uint8_t* source, size_t count) {
  for (size_t n = 0; n < count; ++n) Write(static_cast<uint16_t>(address + n), source[n], 0);
}

void Z80_CPU::SetSp(uint16_t sp) { z80::SetSp(m_core, sp); }
void Z80_CPU::SetPc(uint16_t pc) { z80::SetPc(m_core, pc); }
uint16_t Z80_CPU::GetPc() const { return z80::GetPc(m_core); }
uint8_t Z80_CPU::GetRegister(int index) const { return z80::GetRegister(m_core, index); }
void Z80_CPU::SetRegister(int index, uint8_t value) { z80::SetRegister(m_core, index, value); }
bool Z80_CPU::Halted() const { return m_core.haltLength != 0; }
uint8_t Z80_CPU::TakeHaltLength() { return z80::TakeHaltLength(m_core); }

uint8_t Z80_CPU::memoryRead(void* user, uint16_t address) {
  // FFh stays as the answer when Read finds no device.
  uint32_t value = 0xFF;
  static_cast<Z80_CPU*>(user)->Read(address, value, 0);
  return static_cast<uint8_t>(value);
}

void Z80_CPU::memoryWrite(void* user, uint16_t address, uint8_t value) {
  static_cast<Z80_CPU*>(user)->Write(address, value, 0);
}

uint8_t Z80_CPU::ioRead(void* user, uint16_t port) {
  uint32_t value = 0xFF;
  static_cast<Z80_CPU*>(user)->Read(port, value, 1);
  return static_cast<uint8_t>(value);
}

void Z80_CPU::ioWrite(void* user, uint16_t port, uint8_t value) {
  static_cast<Z80_CPU*>(user)->Write(port, value, 1);
}

// The MSX answers an interrupt acknowledge with 38h.
uint8_t Z80_CPU::acknowledge(void*) { return 0x38; }

}  // namespace zqv
