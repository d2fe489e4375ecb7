// A host file as the emulated program sees it: bytes in memory, read and
// written at any offset. The host loads the MML file into one before the run
// and writes the MGS file from one only after a successful run, so a failed
// run never leaves a partial file behind.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class HostFile {
 public:
  HostFile() = default;
  explicit HostFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

  size_t size() const { return m_bytes.size(); }
  const std::vector<uint8_t>& bytes() const { return m_bytes; }

  // Copies up to count bytes from offset; returns how many there were.
  size_t read(uint64_t offset, uint8_t* target, size_t count) const {
    if (offset >= m_bytes.size()) return 0;
    const size_t n = std::min<size_t>(count, m_bytes.size() - offset);
    std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, target);
    return n;
  }

  // Writes at offset; a gap behind the old end reads as 00h, as on disk.
  void write(uint64_t offset, const uint8_t* source, size_t count) {
    if (offset + count > m_bytes.size()) m_bytes.resize(offset + count, 0);
    std::copy_n(source, count, m_bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  }

 private:
  std::vector<uint8_t> m_bytes;
};
