// 64 KB of RAM, the whole address space of the emulated machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Device.h"

namespace zqv {

class RAM64K : public Device {
 public:
  // Clears all 65536 bytes.
  bool Reset() override;
  // Both take the address modulo 65536 and ignore the id.
  bool Write(uint32_t address, uint32_t value, int deviceId) override;
  bool Read(uint32_t address, uint32_t& value, int deviceId) override;

  // Copies count bytes to address, cut at the end of memory.
  bool LoadBlock(const uint8_t* source, uint32_t address, size_t count);

  // The bytes themselves, so the CPU can reach them without a call per access.
  uint8_t* Data() { return m_bytes.data(); }

 private:
  std::array<uint8_t, 65536> m_bytes{};
};

}  // namespace zqv
