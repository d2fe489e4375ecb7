/*
 * Answers an emulated program's disk and console calls from files held in memory. BdosCall picks
 * the handler by register C and passes DE as an address or a character. The FCB handlers copy the
 * block into m_fcb, change the copy and write it back only on success, so a failed call leaves the
 * program's FCB as it was. Record data takes a separate path, through m_record to or from the
 * address last set as DMA.
 */
#include "BdosFiles.h"

#include "Z80Cpu.h"

using z80::kA;
using z80::kB;
using z80::kC;
using z80::kD;
using z80::kE;

void BdosFiles::ResetFiles() {
  m_files.clear();
  m_dma = 0x0080;
}

// Keeps the bare pointer: the caller owns the file and must keep it alive while calls can reach
// it. A repeated name replaces the earlier entry.
void BdosFiles::Register(const std::string& name, HostFile* file) { m_files[name] = file; }

// Null means either an unknown name or one entered by Create without a host file; the handlers
// treat both as a failure.
HostFile* BdosFiles::Find(const std::string& name) const {
  const auto it = m_files.find(name);
  return it == m_files.end() ? nullptr : it->second;
}

std::string BdosFiles::FcbName(const uint8_t* fcb) {
  std::string name;
  for (int n = 1; n <= 8 && fcb[n] != ' '; ++n) name += static_cast<char>(fcb[n]);
  name += '.';
  for (int n = 9; n <= 11 && fcb[n] != ' '; ++n) name += static_cast<char>(fcb[n]);
  return name;
}

bool BdosFiles::BdosCall(zqv::Z80_CPU& cpu) {
  const uint16_t de = static_cast<uint16_t>(cpu.GetRegister(kD) << 8 | cpu.GetRegister(kE));
  switch (cpu.GetRegister(kC)) {
    case 0x02:
      m_console->put(static_cast<char>(cpu.GetRegister(kE)));
      return true;
    case 0x0F: cpu.SetRegister(kA, Open(cpu, de)); return true;
    // Nothing to flush: RandomWrite has already put its bytes into the host file.
    case 0x10: cpu.SetRegister(kA, 0x00); return true;
    case 0x16: cpu.SetRegister(kA, Create(cpu, de)); return true;
    case 0x1A: m_dma = de; return true;
    case 0x21: cpu.SetRegister(kA, RandomRead(cpu, de)); return true;
    case 0x22: cpu.SetRegister(kA, RandomWrite(cpu, de)); return true;
    case 0x6F:  // MSX-DOS 1 has no version call: A = B = 0 says so
      cpu.SetRegister(kA, 0x00);
      cpu.SetRegister(kB, 0x00);
      return true;
    default: return false;
  }
}

void BdosFiles::ReadFcb(zqv::Z80_CPU& cpu, uint16_t address) {
  cpu.ReadBlock(address, m_fcb.data(), m_fcb.size());
}

void BdosFiles::WriteFcb(zqv::Z80_CPU& cpu, uint16_t address) {
  cpu.WriteBlock(address, m_fcb.data(), m_fcb.size());
}

void BdosFiles::storeWord(size_t offset, uint16_t value) {
  m_fcb[offset] = static_cast<uint8_t>(value);
  m_fcb[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void BdosFiles::storeLong(size_t offset, uint32_t value) {
  storeWord(offset, static_cast<uint16_t>(value));
  storeWord(offset + 2, static_cast<uint16_t>(value >> 16));
}

uint32_t BdosFiles::randomRecord() const {
  // Low byte first: 01h 02h 00h is record 0201h, or 513. The fourth byte at +36 takes no part.
  return static_cast<uint32_t>(m_fcb[33] | m_fcb[34] << 8 | m_fcb[35] << 16);
}

uint8_t BdosFiles::Open(zqv::Z80_CPU& cpu, uint16_t fcb) {
  ReadFcb(cpu, fcb);
  const HostFile* file = Find(FcbName(m_fcb.data()));
  if (!file) return 0xFF;
  m_fcb[0] = 1;
  m_fcb[14] = 0x80;
  // RandomRead checks against this stored size, not against the host file.
  storeLong(16, static_cast<uint32_t>(file->size()));
  storeWord(20, 0x1234);  // date
  storeWord(22, 0x1234);  // time
  m_fcb[24] = static_cast<uint8_t>(0x40 + m_fcb[0]);
  storeWord(26, 1);
  storeWord(28, 0x20);
  storeWord(30, 0);
  WriteFcb(cpu, fcb);
  return 0x00;
}

// Only enters the name; the host file behind a registered name stays as it is.
uint8_t BdosFiles::Create(zqv::Z80_CPU& cpu, uint16_t fcb) {
  ReadFcb(cpu, fcb);
  // try_emplace leaves an existing entry alone; a plain assignment would cut a registered name off
  // from its host file.
  m_files.try_emplace(FcbName(m_fcb.data()), nullptr);
  m_fcb[24] = static_cast<uint8_t>(0x40 + m_fcb[0]);
  WriteFcb(cpu, fcb);
  return 0x00;
}

uint8_t BdosFiles::RandomRead(zqv::Z80_CPU& cpu, uint16_t fcb) {
  // Cleared first because the file may fill only part of it. Record 2 of a 300-byte file starts at
  // 256, so 44 bytes are copied and 84 stay 00h.
  m_record.fill(0);
  ReadFcb(cpu, fcb);
  const HostFile* file = Find(FcbName(m_fcb.data()));
  const uint64_t offset = uint64_t{randomRecord()} * kRecordSize;
  const uint32_t fcbSize = static_cast<uint32_t>(m_fcb[16] | m_fcb[17] << 8 | m_fcb[18] << 16) |
                           static_cast<uint32_t>(m_fcb[19]) << 24;
  // A record that starts exactly at the end reads as 128 bytes of 00h.
  if (!file || fcbSize < offset) return 0x01;
  file->read(offset, m_record.data(), m_record.size());
  m_fcb[36] = 0;
  WriteFcb(cpu, fcb);
  cpu.WriteBlock(m_dma, m_record.data(), m_record.size());
  return 0x00;
}

uint8_t BdosFiles::RandomWrite(zqv::Z80_CPU& cpu, uint16_t fcb) {
  ReadFcb(cpu, fcb);
  HostFile* file = Find(FcbName(m_fcb.data()));
  const uint64_t offset = uint64_t{randomRecord()} * kRecordSize;
  // The whole record must fit below the limit: with 16 MB the last record accepted is 131071.
  if (!file || offset + kRecordSize > kMaxFileSize) return 0x01;
  cpu.ReadBlock(m_dma, m_record.data(), m_record.size());
  file->write(offset, m_record.data(), m_record.size());
  // The new size goes back into the FCB, so a later RandomRead through it can reach the added
  // records.
  storeLong(16, static_cast<uint32_t>(file->size()));
  m_fcb[36] = 0;
  WriteFcb(cpu, fcb);
  return 0x00;
}
