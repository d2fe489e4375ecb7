/*
 * Tests the BDOS file functions by calling BdosCall directly, with registers and memory prepared
 * by hand; no program runs on the CPU. A test registers host files under a name, writes an FCB to
 * emulated memory, issues calls, and compares the memory, the FCB fields and the host file. The
 * order matters: a name must be registered before it can be opened, and function 1Ah sets the
 * transfer address that the reads (21h) and writes (22h) after it use.
 */
#include "BdosFiles.h"

#include <gtest/gtest.h>

#include <sstream>

#include "Ram64K.h"
#include "Z80Cpu.h"

namespace {

constexpr uint16_t kFcb = 0x5000;
constexpr uint16_t kDma = 0x6000;

class BdosFilesTest : public ::testing::Test {
 protected:
  // files takes the console stream in its constructor, so console has to stay declared before it:
  // members are built in the order of their declaration.
  BdosFilesTest() : files(console) {
    cpu.Attach(0, &ram);
    ram.Reset();
    cpu.Reset();
  }

  std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    // The values repeat every 256 bytes, but neighbouring records differ: byte 0 is 1 and byte 128
    // is 129, so reading the wrong neighbour shows.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
  }
  // Builds a 37-byte FCB: the name and extension, padded with blanks to 11 characters, at bytes 1
  // to 11 and the random record number at 33 to 35, low byte first. Byte 36 gets 55h so that a
  // test can see it become 0.
  void putFcb(const char* nameAndExt, uint32_t record = 0) {
    std::vector<uint8_t> fcb(37, 0);
    for (int n = 0; n < 11; ++n) fcb[1 + n] = static_cast<uint8_t>(nameAndExt[n]);
    fcb[33] = static_cast<uint8_t>(record);
    fcb[34] = static_cast<uint8_t>(record >> 8);
    fcb[35] = static_cast<uint8_t>(record >> 16);
    fcb[36] = 0x55;
    cpu.WriteBlock(kFcb, fcb.data(), fcb.size());
  }
  void setRecord(uint32_t record) {
    const uint8_t bytes[3] = {static_cast<uint8_t>(record), static_cast<uint8_t>(record >> 8),
                              static_cast<uint8_t>(record >> 16)};
    cpu.WriteBlock(kFcb + 33, bytes, 3);
  }
  // Calls function c with DE; returns A, or -1 when unsupported.
  int call(uint8_t function, uint16_t de = kFcb) {
    cpu.SetRegister(z80::kC, function);
    cpu.SetRegister(z80::kD, static_cast<uint8_t>(de >> 8));
    cpu.SetRegister(z80::kE, static_cast<uint8_t>(de));
    // A starts as 77h, so a function that leaves the registers alone is told apart from one that
    // returns 0.
    cpu.SetRegister(z80::kA, 0x77);
    if (!files.BdosCall(cpu)) return -1;
    return cpu.GetRegister(z80::kA);
  }
  std::vector<uint8_t> memory(uint16_t at, size_t n) {
    std::vector<uint8_t> bytes(n);
    cpu.ReadBlock(at, bytes.data(), n);
    return bytes;
  }
  uint32_t fcbSize() {
    const auto f = memory(kFcb + 16, 4);
    return static_cast<uint32_t>(f[0] | f[1] << 8 | f[2] << 16 | f[3] << 24);
  }

  std::ostringstream console;
  zqv::RAM64K ram;
  zqv::Z80_CPU cpu;
  BdosFiles files;
};

TEST_F(BdosFilesTest, FcbNameCutsAtTheFirstBlank) {
  struct Row {
    const char* fcb;
    const char* name;
  };
  // The first character is the drive byte. Name and extension are cut separately, each at its
  // first blank: "AB CD   " gives AB and "M G" gives M. The dot stays even when the extension is
  // empty.
  const Row rows[] = {
      {" TEMP    MUS", "TEMP.MUS"}, {" A          ", "A."},   {" AB CD   M G", "AB.M"},
      {" temp    mus", "temp.mus"}, {" 12345678ABC", "12345678.ABC"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fcb);
    EXPECT_EQ(BdosFiles::FcbName(reinterpret_cast<const uint8_t*>(row.fcb)), row.name);
  }
}

TEST_F(BdosFilesTest, OpenFillsTheFcbOfARegisteredFile) {
  HostFile mml(pattern(300));
  files.Register("TEMP.MUS", &mml);
  putFcb("TEMP    MUS");
  EXPECT_EQ(call(0x0F), 0x00);
  const auto fcb = memory(kFcb, 37);
  EXPECT_EQ(fcb[0], 1);
  // 80h is the record size of 128 bytes; the two-byte fields below are joined low byte first.
  EXPECT_EQ(fcb[14], 0x80);
  EXPECT_EQ(fcbSize(), 300u);
  EXPECT_EQ(fcb[20] | fcb[21] << 8, 0x1234);
  EXPECT_EQ(fcb[22] | fcb[23] << 8, 0x1234);
  EXPECT_EQ(fcb[24], 0x41);
  EXPECT_EQ(fcb[26] | fcb[27] << 8, 1);
  EXPECT_EQ(fcb[28] | fcb[29] << 8, 0x20);
  EXPECT_EQ(fcb[30] | fcb[31] << 8, 0);
}

TEST_F(BdosFilesTest, OpenRefusesUnknownAndLowerCaseNamesWithoutTouchingTheFcb) {
  HostFile mml(pattern(10));
  files.Register("TEMP.MUS", &mml);
  for (const char* name : {"temp    mus", "OTHER   MUS", "TEMP    MGS"}) {
    SCOPED_TRACE(name);
    putFcb(name);
    // The FCB is saved before the call because a refused open must leave all 37 bytes as they
    // were.
    const auto before = memory(kFcb, 37);
    EXPECT_EQ(call(0x0F), 0xFF);
    EXPECT_EQ(memory(kFcb, 37), before);
  }
}

TEST_F(BdosFilesTest, RandomReadOfA300ByteFile) {
  const auto bytes = pattern(300);
  HostFile mml(bytes);
  files.Register("TEMP.MUS", &mml);
  putFcb("TEMP    MUS");
  ASSERT_EQ(call(0x0F), 0);
  call(0x1A, kDma);
  // Records 0 and 1 are full, record 2 has 300 - 256 = 44 bytes of the file and 84 zeros, and
  // record 3 would start at 384, past the end, so it returns 1.
  for (uint32_t record = 0; record < 3; ++record) {
    SCOPED_TRACE(record);
    setRecord(record);
    // The EEh filler proves that the zeros after the file's end are written by the read and were
    // not there before.
    cpu.WriteBlock(kDma, std::vector<uint8_t>(128, 0xEE).data(), 128);
    EXPECT_EQ(call(0x21), 0);
    std::vector<uint8_t> expected(128, 0);
    for (size_t n = 0; n < 128 && record * 128 + n < bytes.size(); ++n) expected[n] = bytes[record * 128 + n];
    EXPECT_EQ(memory(kDma, 128), expected);
    EXPECT_EQ(memory(kFcb + 33, 4), (std::vector<uint8_t>{static_cast<uint8_t>(record), 0, 0, 0}));
  }
  setRecord(3);
  EXPECT_EQ(call(0x21), 1);
}

TEST_F(BdosFilesTest, RandomReadAtTheExactEndGivesZeros) {
  HostFile mml(pattern(256));
  files.Register("TEMP.MUS", &mml);
  putFcb("TEMP    MUS");
  ASSERT_EQ(call(0x0F), 0);
  call(0x1A, kDma);
  // Record 2 starts at 256, exactly the file's size, and still counts as a successful read; record
  // 3 starts at 384 and fails.
  setRecord(2);
  cpu.WriteBlock(kDma, std::vector<uint8_t>(128, 0xEE).data(), 128);
  EXPECT_EQ(call(0x21), 0);
  EXPECT_EQ(memory(kDma, 128), std::vector<uint8_t>(128, 0));
  setRecord(3);
  EXPECT_EQ(call(0x21), 1);
}

TEST_F(BdosFilesTest, RandomWriteGrowsTheFileAndTheFcbSize) {
  HostFile mgs;
  files.Register("TEMP.MGS", &mgs);
  putFcb("TEMP    MGS");
  EXPECT_EQ(call(0x16), 0);
  call(0x1A, kDma);
  for (uint32_t record = 0; record < 3; ++record) {
    cpu.WriteBlock(kDma, std::vector<uint8_t>(128, static_cast<uint8_t>('a' + record)).data(), 128);
    setRecord(record);
    EXPECT_EQ(call(0x22), 0);
  }
  // Three records of 128 bytes make 384; the host file and the size field in the FCB must grow
  // together.
  EXPECT_EQ(mgs.size(), 384u);
  EXPECT_EQ(fcbSize(), 384u);
  EXPECT_EQ(mgs.bytes()[0], 'a');
  EXPECT_EQ(mgs.bytes()[383], 'c');
}

TEST_F(BdosFilesTest, CreateEntersANameWithoutAFile) {
  HostFile mgs(pattern(5));
  files.Register("TEMP.MGS", &mgs);
  putFcb("TEMP    MGS");
  EXPECT_EQ(call(0x16), 0);
  EXPECT_EQ(mgs.size(), 5u);  // a registered file is neither created nor emptied
  EXPECT_EQ(memory(kFcb + 24, 1)[0], 0x40);

  // Creating an unregistered name reports success, but there is no host file behind it: write and
  // read return 1 and a later open returns FFh.
  putFcb("NEW     MGS");
  EXPECT_EQ(call(0x16), 0);
  EXPECT_EQ(call(0x22), 1);
  EXPECT_EQ(call(0x21), 1);
  EXPECT_EQ(call(0x0F), 0xFF);
}

TEST_F(BdosFilesTest, ConsoleVersionCloseAndUnsupportedFunctions) {
  // B is set to 99h first, so the 0 expected below must come from the call.
  cpu.SetRegister(z80::kB, 0x99);
  EXPECT_EQ(call(0x6F), 0);
  EXPECT_EQ(cpu.GetRegister(z80::kB), 0);
  EXPECT_EQ(call(0x10), 0);
  EXPECT_EQ(call(0x02, 'Q'), 0x77);  // registers unchanged
  EXPECT_EQ(console.str(), "Q");
  for (uint8_t function : {0x00, 0x01, 0x09, 0x14, 0x15, 0x6E, 0xFF}) {
    SCOPED_TRACE(function);
    EXPECT_EQ(call(function), -1);
  }
}

TEST_F(BdosFilesTest, ResetForgetsNamesAndDma) {
  HostFile mml(pattern(128));
  files.Register("TEMP.MUS", &mml);
  call(0x1A, kDma);
  files.ResetFiles();
  putFcb("TEMP    MUS");
  EXPECT_EQ(call(0x0F), 0xFF);
  files.Register("TEMP.MUS", &mml);
  ASSERT_EQ(call(0x0F), 0);
  // With no 1Ah call since ResetFiles, the record lands at the default transfer address 0080h, not
  // at kDma.
  EXPECT_EQ(call(0x21), 0);
  EXPECT_EQ(memory(0x0080, 128), pattern(128));
}

}  // namespace
