/*
 * Holds the emulated memory as one array. Single accesses wrap to 16 bits, while a block load
 * stops at the top.
 */
#include "Ram64K.h"

#include <algorithm>

namespace zqv {

bool RAM64K::Reset() {
  m_bytes.fill(0);
  return false;
}

bool RAM64K::Write(uint32_t address, uint32_t value, int) {
  m_bytes[address & 0xFFFF] = static_cast<uint8_t>(value);
  return true;
}

bool RAM64K::Read(uint32_t address, uint32_t& value, int) {
  value = m_bytes[address & 0xFFFF];
  return true;
}

bool RAM64K::LoadBlock(const uint8_t* source, uint32_t address, size_t count) {
  address &= 0xFFFF;
  // 300 bytes loaded at FF00h are cut to 256.
  const size_t n = std::min<size_t>(count, m_bytes.size() - address);
  std::copy_n(source, n, m_bytes.begin() + address);
  return true;
}

}  // namespace zqv
