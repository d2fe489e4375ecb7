// The CPU device: the Z80/R800 core, reaching memory and I/O only through the
// devices attached to it (index 0 memory, index 1 I/O).
//
// Memory accesses of the core go core -> callback -> Read/Write with id 0 ->
// the device at index 0; I/O the same way with id 1. When that memory device
// is plain RAM64K, the core reads and writes its bytes directly instead. An I/O read that finds
// no device answers FFh (the value an open MSX bus reads).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "CoreContext.h"
#include "Device.h"

namespace zqv {

class Z80_CPU : public Device {
 public:
  // R800 timing with fetch cost 2, A = 0, not halted, IFF1 = IFF2 = 0, IM 1, no
  // interrupt requests; installs the device callbacks. Returns false.
  bool Reset() override;
  // Forward to the device at index deviceId; false when none is attached.
  bool Write(uint32_t address, uint32_t value, int deviceId) override;
  bool Read(uint32_t address, uint32_t& value, int deviceId) override;

  void Attach(int index, Device* device);
  // Runs the core for a budget of cycles; returns the cycles run.
  uint32_t Execute(uint32_t cycles);

  // Block transfers on the memory device, without cycle accounting.
  void ReadBlock(uint16_t address, uint8_t* target, size_t count);
  void WriteBlock(uint16_t address, const uint8_t* source, size_t count);

  void SetSp(uint16_t sp);
  void SetPc(uint16_t pc);
  uint16_t GetPc() const;
  uint8_t GetRegister(int index) const;  // z80::Register: B C D E H L F A
  void SetRegister(int index, uint8_t value);
  bool Halted() const;
  uint8_t TakeHaltLength();

 private:
  static uint8_t memoryRead(void* user, uint16_t address);
  static void memoryWrite(void* user, uint16_t address, uint8_t value);
  static uint8_t ioRead(void* user, uint16_t port);
  static void ioWrite(void* user, uint16_t port, uint8_t value);
  static uint8_t acknowledge(void* user);
  uint8_t* flatMemory();

  z80::CoreContext m_core{};
  std::array<Device*, 2> m_devices{};
};

}  // namespace zqv
