// The one small interface every emulated device shares.
//
// Addresses and values travel as integers; memory devices use the low 16 bits
// of the address and the low 8 bits of the value. The device id tells a
// device with several faces which one is meant (the CPU: 0 memory, 1 I/O).
#pragma once

#include <cstdint>

namespace zqv {

class Device {
 public:
  virtual ~Device() = default;
  // Brings the device to its start state.
  virtual bool Reset() = 0;
  // False when nothing took the value.
  virtual bool Write(uint32_t address, uint32_t value, int deviceId) = 0;
  // False when nothing answered; value is then left as it was.
  virtual bool Read(uint32_t address, uint32_t& value, int deviceId) = 0;
};

}  // namespace zqv
