/*
 * Tests the emulated machine from the bottom up: the RAM, the forwarding of the CPU device, the
 * zero page, then whole runs of tiny machine-code programs. runProgram loads the bytes as the
 * image, which starts at 0100h, and returns the outcome, error text and console output. A program
 * ends normally by jumping to 0000h, where the zero page holds a HALT.
 */
#include "MsxDosMachine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(Ram64KTest, AddressesWrapAndLoadsStopAtTheEnd) {
  zqv::RAM64K ram;
  ram.Reset();
  // Address 10000h wraps to 0000h, and 1ABh is cut to its low byte ABh.
  ram.Write(0x10000, 0x1AB, 0);
  uint32_t value = 0;
  ram.Read(0x0000, value, 0);
  EXPECT_EQ(value, 0xABu);
  std::vector<uint8_t> block(300, 0x5A);
  // From FF00h only 256 of the 300 bytes fit; the other 44 are dropped. The check for wrapping
  // reads 0001h because 0000h still holds the ABh written above.
  ram.LoadBlock(block.data(), 0xFF00, block.size());
  ram.Read(0xFFFF, value, 0);
  EXPECT_EQ(value, 0x5Au);
  ram.Read(0x0001, value, 0);
  EXPECT_EQ(value, 0u);  // nothing wrapped round
  ram.Reset();
  for (uint32_t a : {0x0000u, 0x8000u, 0xFFFFu}) {
    ram.Read(a, value, 0);
    EXPECT_EQ(value, 0u);
  }
}

TEST(Z80CpuTest, ReadsWithoutAnIoDeviceAnswerNothing) {
  zqv::Z80_CPU cpu;
  zqv::RAM64K ram;
  // A failed Read must leave value alone: the core callbacks of Z80_CPU preset FFh and depend on
  // it as the answer of an empty bus.
  uint32_t value = 0x1234;
  EXPECT_FALSE(cpu.Read(0x10, value, 1));
  EXPECT_EQ(value, 0x1234u);
  EXPECT_FALSE(cpu.Read(0x10, value, 0));
  cpu.Attach(0, &ram);
  EXPECT_TRUE(cpu.Write(0x10, 0x42, 0));
  EXPECT_TRUE(cpu.Read(0x10, value, 0));
  EXPECT_EQ(value, 0x42u);
}

TEST(MsxDosMachineTest, ZeroPageLayout) {
  const auto& page = MsxDosMachine::kZeroPage;
  // 76h is HALT and C9h is RET, so a program that is resumed after the HALT returns to its caller.
  EXPECT_EQ(page[0x00], 0x76);
  EXPECT_EQ(page[0x01], 0xC9);
  EXPECT_EQ((std::vector<uint8_t>{page[5], page[6], page[7]}), (std::vector<uint8_t>{0xC3, 0x00, 0xF0}));
  EXPECT_EQ(page[0x38], 0x76);
  EXPECT_EQ(page[0x39], 0xC9);
  EXPECT_EQ(page[0x3A], 0x00);
  EXPECT_EQ(page[0x5B], 0x76);
  // The length is given because the text starts with a zero byte, which would otherwise end the
  // string at once.
  EXPECT_EQ(std::string(page.begin() + 0x5C, page.begin() + 0x68), std::string("\0TEMP    MUS", 12));
  EXPECT_EQ(std::string(page.begin() + 0x6C, page.begin() + 0x78), std::string("\0-T         ", 12));
  EXPECT_EQ(page[0x80], 0x1F);
  EXPECT_EQ(std::string(page.begin() + 0x81, page.begin() + 0xA0), " TEMP.MUS -E -S                ");
  EXPECT_EQ(page[0xA0], 0x00);
}

struct MachineRun {
  bool ok;
  std::string error;
  std::string console;
};

MachineRun runProgram(std::vector<uint8_t> program, bool tFlag = false, uint64_t budget = MsxDosMachine::kRunBudget) {
  std::ostringstream console;
  MsxDosMachine machine(console);
  EXPECT_TRUE(machine.SetImage(std::move(program)));
  // Both host files are empty: these programs are judged by how they end and what they print.
  HostFile mml, mgs;
  const bool ok = machine.CompileMml(mml, mgs, tFlag, budget);
  return {ok, machine.ErrorText(), console.str()};
}

TEST(MsxDosMachineTest, HowARunEnds) {
  struct Row {
    const char* name;
    std::vector<uint8_t> program;
    bool ok;
    const char* error;
  };
  // In the HALT row, 00h at 0100h is a NOP, so the halt is reported at 0101h. In the last row
  // function 6Fh returns A = 0 and B = 0, which turns HL from 1234h into 0 and takes the JP Z to
  // the normal end; an unchanged HL would run into the HALT.
  const Row rows[] = {
      {"jump to 0000h", {0xC3, 0x00, 0x00}, true, ""},
      {"RST 38h returns", {0xFF, 0xC3, 0x00, 0x00}, true, ""},
      {"RET at the outermost level", {0xC9}, false, "CPU halted at:f37c\n"},
      {"HALT elsewhere", {0x00, 0x76}, false, "CPU halted at:0101\n"},
      {"RST 10h halts", {0xD7}, false, "CPU halted at:0010\n"},
      {"BDOS 00h", {0x0E, 0x00, 0xCD, 0x05, 0x00}, false, "Unsupported BDOS call : Function 00H"},
      {"BDOS 0Ah", {0x0E, 0x0A, 0xCD, 0x05, 0x00}, false, "Unsupported BDOS call : Function 0AH"},
      // LD HL,1234h; LD C,6Fh; CALL 5; LD A,H; OR L; JP Z,0; HALT: H := B, L := A after the call
      {"HL takes B and A", {0x21, 0x34, 0x12, 0x0E, 0x6F, 0xCD, 0x05, 0x00, 0x7C, 0xB5, 0xCA, 0x00, 0x00, 0x76},
       true, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const MachineRun run = runProgram(row.program);
    EXPECT_EQ(run.ok, row.ok);
    EXPECT_EQ(run.error, row.error);
  }
}

TEST(MsxDosMachineTest, EmptyImageAndOversizedImage) {
  MsxDosMachine machine;
  HostFile mml, mgs;
  EXPECT_FALSE(machine.CompileMml(mml, mgs, false));
  EXPECT_EQ(machine.ErrorText(), "MGSC.COM is not loaded.");
  // One byte over the limit is refused, and exactly kImageSize is accepted.
  EXPECT_FALSE(machine.SetImage(std::vector<uint8_t>(MsxDosMachine::kImageSize + 1, 0)));
  EXPECT_TRUE(machine.SetImage(std::vector<uint8_t>(MsxDosMachine::kImageSize, 0)));
}

TEST(MsxDosMachineTest, ARunWithoutEndStopsAtTheBudget) {
  // 18h FEh is JR -2, a jump to itself, so the cycle budget is what ends this run.
  const MachineRun run = runProgram({0x18, 0xFE}, false, 1'000'000);
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.error, "MGSC.COM did not end within 1000000 cycles.");
}

TEST(MsxDosMachineTest, TFlagChangesOnlyTheTail) {
  // Prints the bytes at 008Fh-0092h and 006Dh-006Eh through function 02h.
  std::vector<uint8_t> program;
  // The tail starts at 81h, so its S is at 8Fh. The flag fills the blanks at 90h and 91h with -T,
  // while 92h stays blank and the -T at 6Dh is there either way.
  for (uint16_t at : {0x8F, 0x90, 0x91, 0x92, 0x6D, 0x6E}) {
    const std::vector<uint8_t> print = {0x3A, static_cast<uint8_t>(at), 0x00,  // LD A,(nn)
                                        0x5F, 0x0E, 0x02, 0xCD, 0x05, 0x00};   // LD E,A; LD C,2; CALL 5
    program.insert(program.end(), print.begin(), print.end());
  }
  program.insert(program.end(), {0xC3, 0x00, 0x00});
  EXPECT_EQ(runProgram(program, false).console, "S   -T");
  EXPECT_EQ(runProgram(program, true).console, "S-T -T");
}

}  // namespace
