// The few MSX-DOS 1 BDOS functions an MML compiler needs, served on a table
// of host files registered by name.
//
//   02h console output   0Fh open    10h close   16h create   1Ah set DMA
//   21h random read      22h random write        6Fh get version
// Anything else (00h too) is unsupported: BdosCall returns false and the host
// ends the run. No host file is ever opened, created or deleted here: the
// program only reaches the files the host registered ("TEMP.MUS", "TEMP.MGS");
// any other name gets the MSX-DOS failure code. Records are 128 bytes.
//
// FCB (37 bytes at DE, words little-endian): +0 drive, +1 name (8), +9
// extension (3), +14 record size, +16 file size (4), +20 date, +22 time,
// +24 device id, +26 top cluster, +28 last cluster, +30 its relative location,
// +33 random record (3 bytes), +36 its fourth byte.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "HostFile.h"

namespace zqv {
class Z80_CPU;
}

class BdosFiles {
 public:
  static constexpr uint16_t kRecordSize = 128;
  static constexpr size_t kFcbSize = 37;
  // A random write beyond this offset fails (A = 01h, disk full) instead of
  // letting a runaway program grow the output without bound.
  static constexpr uint64_t kMaxFileSize = 16u << 20;

  explicit BdosFiles(std::ostream& console) : m_console(&console) {}

  // Empties the file table; DMA address := 0080h.
  void ResetFiles();
  void Register(const std::string& name, HostFile* file);
  HostFile* Find(const std::string& name) const;
  void SetConsole(std::ostream& console) { m_console = &console; }

  // Serves the function in C; false when it is not one of ours.
  bool BdosCall(zqv::Z80_CPU& cpu);

  // "TEMP    " + "MUS" -> "TEMP.MUS": name and extension cut at the first blank.
  static std::string FcbName(const uint8_t* fcb);

 private:
  void ReadFcb(zqv::Z80_CPU& cpu, uint16_t address);
  void WriteFcb(zqv::Z80_CPU& cpu, uint16_t address);
  uint8_t Open(zqv::Z80_CPU& cpu, uint16_t fcb);
  uint8_t Create(zqv::Z80_CPU& cpu, uint16_t fcb);
  uint8_t RandomRead(zqv::Z80_CPU& cpu, uint16_t fcb);
  uint8_t RandomWrite(zqv::Z80_CPU& cpu, uint16_t fcb);
  uint32_t randomRecord() const;
  void storeWord(size_t offset, uint16_t value);
  void storeLong(size_t offset, uint32_t value);

  std::map<std::string, HostFile*> m_files;  // case counts: "temp.mus" is another name
  uint16_t m_dma = 0x0080;
  std::array<uint8_t, kFcbSize> m_fcb{};
  std::ostream* m_console;
  std::array<uint8_t, kRecordSize> m_record{};
};
