#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Z80Core.h"

namespace z80 {
namespace {

constexpr uint16_t kOrigin = 0x0100;

// A core on 64 KB of flat RAM, reached through the callbacks or, with
// `direct`, handed to the core; the program goes to 0100h, the stack top is 0200h.
// A write to port 99h counts, and every `raiseEvery`th one raises an
// interrupt request, as a device would.
class Bench {
 public:
  explicit Bench(bool direct = false) {
    CpuReset(core);
    if (direct) core.memory = memory.data();
    core.user = this;
    core.memoryRead = [](void* u, uint16_t a) { return static_cast<Bench*>(u)->memory[a]; };
    core.memoryWrite = [](void* u, uint16_t a, uint8_t v) { static_cast<Bench*>(u)->memory[a] = v; };
    core.ioRead = [](void*, uint16_t port) { return static_cast<uint8_t>(port >> 8); };
    core.ioWrite = [](void* u, uint16_t port, uint8_t) {
      auto* bench = static_cast<Bench*>(u);
      if ((port & 0xFF) == 0x99 && bench->raiseEvery && ++bench->writes % bench->raiseEvery == 0)
        bench->core.irqRequest = 1;
    };
    core.acknowledge = [](void* u) { return static_cast<Bench*>(u)->dataBus; };
    SetPc(core, kOrigin);
    SetSp(core, 0x0200);
    core.lastPage = kOrigin >> 8;
  }
  void load(const std::vector<uint8_t>& bytes, uint16_t at = kOrigin) {
    for (uint8_t b : bytes) memory[at++] = b;
  }
  // A budget of 1 runs exactly one step.
  uint32_t step() { return RunCycles(core, 1); }
  uint8_t& reg(Register r) { return core.reg[RegisterSlot(r)]; }
  uint8_t reg(Register r) const { return core.reg[RegisterSlot(r)]; }
  uint16_t pair(int high) const {
    return static_cast<uint16_t>(GetRegister(core, high) << 8 | GetRegister(core, high + 1));
  }
  void setPair(int high, uint16_t v) {
    SetRegister(core, high, static_cast<uint8_t>(v >> 8));
    SetRegister(core, high + 1, static_cast<uint8_t>(v));
  }
  uint16_t ix() const { return static_cast<uint16_t>(core.ixy[1] << 8 | core.ixy[0]); }
  uint16_t iy() const { return static_cast<uint16_t>(core.ixy[3] << 8 | core.ixy[2]); }
  void setIx(uint16_t v) {
    core.ixy[1] = static_cast<uint8_t>(v >> 8);
    core.ixy[0] = static_cast<uint8_t>(v);
  }

  uint16_t pushed() const { return static_cast<uint16_t>(memory[core.sp] | memory[core.sp + 1] << 8); }

  CoreContext core{};
  std::array<uint8_t, 65536> memory{};
  uint8_t dataBus = 0xFF;
  int raiseEvery = 0;
  int writes = 0;
};

// Every test runs twice: memory through the callbacks, then handed to the
// core, which runs the other set of handlers.
class Z80CoreTest : public ::testing::TestWithParam<bool> {};

// R800 timing: fetch cost 2 per opcode byte, 1 per memory or I/O access, +1
// when an access leaves the page of the last one, plus the extra-cycle table.
TEST_P(Z80CoreTest, CyclesFollowTheR800Timing) {
  struct Row {
    const char* name;
    std::vector<uint8_t> code;
    std::function<void(Bench&)> setup;
    uint32_t cycles;
  };
  const auto none = [](Bench&) {};
  const Row rows[] = {
      {"NOP", {0x00}, none, 3},
      {"LD A,n", {0x3E, 0x12}, none, 4},
      {"LD HL,nn", {0x21, 0x34, 0x12}, none, 5},
      {"LD A,(HL) same page", {0x7E}, [](Bench& b) { b.setPair(kH, 0x0180); }, 4},
      {"LD A,(HL) other page", {0x7E}, [](Bench& b) { b.setPair(kH, 0x8000); }, 5},
      {"INC (HL)", {0x34}, [](Bench& b) { b.setPair(kH, 0x0180); }, 6},
      {"PUSH BC", {0xC5}, none, 6},
      {"POP BC", {0xC1}, [](Bench& b) { b.core.sp = 0x01F0; }, 5},
      {"JR e", {0x18, 0x02}, none, 5},
      {"JR NZ not taken", {0x20, 0x02}, [](Bench& b) { b.reg(kF) = kFlagZ; }, 4},
      {"JR NZ taken", {0x20, 0x02}, none, 5},
      {"DJNZ taken", {0x10, 0x02}, [](Bench& b) { b.reg(kB) = 2; }, 5},
      {"DJNZ not taken", {0x10, 0x02}, [](Bench& b) { b.reg(kB) = 1; }, 5},
      {"JP nn", {0xC3, 0x00, 0x01}, none, 5},
      {"CALL nn", {0xCD, 0x00, 0x01}, none, 7},
      {"CALL Z not taken", {0xCC, 0x00, 0x01}, none, 5},
      {"RET", {0xC9}, [](Bench& b) { b.core.sp = 0x01F0; }, 5},
      {"RET Z not taken", {0xC8}, none, 3},
      {"RST 38h", {0xFF}, none, 6},
      {"EX (SP),HL", {0xE3}, [](Bench& b) { b.core.sp = 0x01F0; }, 7},
      {"HALT", {0x76}, none, 4},
      {"IN A,(n)", {0xDB, 0x10}, none, 5},
      {"DI runs the next instruction too", {0xF3, 0x00}, none, 7},
      {"LD IX,nn", {0xDD, 0x21, 0x34, 0x12}, none, 8},
      {"LD IXH,n", {0xDD, 0x26, 0x12}, none, 7},
      {"LD A,(IX+d)", {0xDD, 0x7E, 0x01}, [](Bench& b) { b.setIx(0x0180); }, 9},
      {"INC (IX+d)", {0xDD, 0x34, 0x01}, [](Bench& b) { b.setIx(0x0180); }, 11},
      {"PUSH IX", {0xDD, 0xE5}, none, 9},
      {"RLC B", {0xCB, 0x00}, none, 7},
      {"BIT 0,B", {0xCB, 0x40}, none, 6},
      {"RLC (HL)", {0xCB, 0x06}, [](Bench& b) { b.setPair(kH, 0x0180); }, 9},
      {"RLC (IX+d)", {0xDD, 0xCB, 0x01, 0x06}, [](Bench& b) { b.setIx(0x0180); }, 11},
      {"BIT 0,(IX+d)", {0xDD, 0xCB, 0x01, 0x46}, [](Bench& b) { b.setIx(0x0180); }, 9},
      {"NEG", {0xED, 0x44}, none, 6},
      {"IM 1", {0xED, 0x56}, none, 7},
      {"RLD", {0xED, 0x6F}, [](Bench& b) { b.setPair(kH, 0x0180); }, 9},
      {"LDI", {0xED, 0xA0}, [](Bench& b) { b.setPair(kH, 0x0180); b.setPair(kD, 0x0190); }, 8},
      {"LDIR repeating", {0xED, 0xB0},
       [](Bench& b) { b.setPair(kH, 0x0180); b.setPair(kD, 0x0190); b.setPair(kB, 2); }, 8},
      {"CPI", {0xED, 0xA1}, [](Bench& b) { b.setPair(kH, 0x0180); }, 8},
      {"IN B,(C)", {0xED, 0x40}, none, 7},
      {"LD (nn),BC", {0xED, 0x43, 0x80, 0x01}, none, 10},
      {"MULUB A,B", {0xED, 0xC1}, none, 18},
      {"MULUW HL,BC", {0xED, 0xC3}, none, 40},
      {"MULUW HL,DE", {0xED, 0xD3}, none, 40},
      {"ED FE does nothing", {0xED, 0xFE}, none, 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bench bench(GetParam());
    bench.load(row.code);
    row.setup(bench);
    EXPECT_EQ(bench.step(), row.cycles);
  }
}

TEST_P(Z80CoreTest, PageBreakPenaltyFollowsTheLastAccessedPage) {
  Bench bench(GetParam());
  bench.load({0x7E, 0x00});  // LD A,(HL); NOP
  bench.setPair(kH, 0x8000);
  EXPECT_EQ(bench.step(), 5u);
  EXPECT_EQ(bench.core.lastPage, 0x80);
  EXPECT_EQ(bench.step(), 4u);  // the NOP's fetch returns to page 01h
}

TEST_P(Z80CoreTest, RefreshCountsEveryOpcodeFetchIncludingPrefixes) {
  struct Row {
    const char* name;
    std::vector<uint8_t> code;
    int increments;
  };
  const Row rows[] = {
      {"NOP", {0x00}, 1},
      {"LD IX,nn", {0xDD, 0x21, 0x34, 0x12}, 2},
      {"RLC (IX+d)", {0xDD, 0xCB, 0x01, 0x06}, 2},
      {"RLC B", {0xCB, 0x00}, 2},
      {"NEG", {0xED, 0x44}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bench bench(GetParam());
    bench.load(row.code);
    bench.core.r = 0x7F;
    bench.step();
    EXPECT_EQ(bench.core.r, static_cast<uint8_t>(0x7F + row.increments));
    EXPECT_EQ(GetPc(bench.core), kOrigin + row.code.size());
  }
}

TEST_P(Z80CoreTest, LdRAKeepsIAndBit7) {
  Bench bench(GetParam());
  bench.load({0xED, 0x4F, 0xED, 0x5F});  // LD R,A; LD A,R
  bench.reg(kA) = 0x80;
  bench.core.i = 0x55;
  bench.step();
  EXPECT_EQ(bench.core.i, 0x55);
  bench.step();
  EXPECT_EQ(bench.reg(kA), 0x82);  // bit 7 kept, two more fetches
  EXPECT_EQ(bench.reg(kF) & (kFlagS | kFlagZ), kFlagS);
}

TEST_P(Z80CoreTest, IndexedCbFormsWriteMemoryAndRegister) {
  struct Row {
    const char* name;
    uint8_t opcode;
    uint8_t memory;
    uint8_t b;
  };
  const Row rows[] = {
      {"RLC (IX+1),B also loads B", 0x00, 0x03, 0x03},
      {"RLC (IX+1) leaves B", 0x06, 0x03, 0xEE},
      {"BIT 0,(IX+1) writes nothing", 0x40, 0x81, 0xEE},
      {"SET 1,(IX+1),B", 0xC8, 0x83, 0x83},
      {"RES 7,(IX+1),B", 0xB8, 0x01, 0x01},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bench bench(GetParam());
    bench.load({0xDD, 0xCB, 0x01, row.opcode});
    bench.setIx(0x0180);
    bench.memory[0x0181] = 0x81;
    bench.reg(kB) = 0xEE;
    bench.step();
    EXPECT_EQ(bench.memory[0x0181], row.memory);
    EXPECT_EQ(bench.reg(kB), row.b);
    EXPECT_EQ(bench.core.latch, 0x0181);
  }
}

TEST_P(Z80CoreTest, MultiplicationResultsAndFlags) {
  struct Row {
    const char* name;
    uint8_t opcode;
    uint8_t a;
    uint16_t hl, bc, de, sp;
    uint16_t expectDe, expectHl;
    uint8_t flagsIn, flagsOut;
  };
  constexpr uint8_t all = 0xFF;
  const Row rows[] = {
      {"MULUB small", 0xC1, 0x10, 0, 0x0F00, 0x1234, 0, 0x1234, 0x00F0, 0, 0},
      {"MULUB carry", 0xC1, 0x10, 0, 0x1000, 0x1234, 0, 0x1234, 0x0100, 0, kFlagC},
      {"MULUB zero keeps H and P/V", 0xC9, 0x10, 0, 0xFF00, 0x1234, 0, 0x1234, 0, all, kFlagZ | kFlagH | kFlagP},
      {"MULUB 255 x 255", 0xC1, 0xFF, 0, 0xFF00, 0x1234, 0, 0x1234, 0xFE01, all, kFlagC | kFlagH | kFlagP},
      // DE is both a factor and the high word of the product.
      {"MULUW HL,DE 1000h x 1000h", 0xD3, 0, 0x1000, 0x5678, 0x1000, 0, 0x0100, 0x0000, 0, kFlagC},
      {"MULUW HL,DE small keeps H and P/V", 0xD3, 0, 0x0003, 0x5678, 0x0005, 0, 0x0000, 0x000F, all, kFlagH | kFlagP},
      {"MULUW HL,DE FFFFh x FFFFh", 0xD3, 0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFE, 0x0001, 0, kFlagC},
      {"MULUW HL,DE zero", 0xD3, 0, 0x1234, 0x5678, 0, 0, 0, 0, 0, kFlagZ},
      {"MULUW HL,BC 1000h x 1000h", 0xC3, 0, 0x1000, 0x1000, 0x1234, 0, 0x0100, 0x0000, 0, kFlagC},
      {"MULUW HL,BC small", 0xC3, 0, 0x0100, 0x00FF, 0x1234, 0, 0x0000, 0xFF00, all, kFlagH | kFlagP},
      {"MULUW HL,BC zero", 0xC3, 0, 0x1234, 0, 0x1234, 0, 0, 0, 0, kFlagZ},
      {"MULUW HL,SP", 0xF3, 0, 0xFFFF, 0, 0x1234, 0xFFFF, 0xFFFE, 0x0001, 0, kFlagC},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bench bench(GetParam());
    bench.load({0xED, row.opcode});
    bench.reg(kA) = row.a;
    bench.reg(kF) = row.flagsIn;
    bench.setPair(kH, row.hl);
    bench.setPair(kB, row.bc);
    bench.setPair(kD, row.de);
    bench.core.sp = row.sp;
    bench.step();
    EXPECT_EQ(bench.pair(kD), row.expectDe);
    EXPECT_EQ(bench.pair(kH), row.expectHl);
    EXPECT_EQ(bench.reg(kF), row.flagsOut);
  }
}

TEST_P(Z80CoreTest, BitSevenOfA) {
  Bench bench(GetParam());
  bench.load({0xCB, 0x7F});  // BIT 7,A
  bench.reg(kA) = 0x80;
  bench.reg(kF) = kFlagN | kFlagC;
  bench.step();
  EXPECT_EQ(bench.reg(kF), kFlagS | kFlagH | kFlagC);
}

TEST_P(Z80CoreTest, RegisterBitShowsTheMaskedValueInBits5And3) {
  Bench bench(GetParam());
  bench.load({0xCB, 0x68, 0xCB, 0x58});  // BIT 5,B; BIT 3,B
  bench.reg(kB) = 0x28;
  bench.step();
  EXPECT_EQ(bench.reg(kF) & (kFlagY | kFlagX), kFlagY);
  bench.step();
  EXPECT_EQ(bench.reg(kF) & (kFlagY | kFlagX), kFlagX);
}

TEST_P(Z80CoreTest, CpCopiesBits5And3FromA) {
  Bench bench(GetParam());
  bench.load({0xFE, 0x28});  // CP 28h
  bench.reg(kA) = 0x00;
  bench.step();
  EXPECT_EQ(bench.reg(kF) & (kFlagY | kFlagX), 0);
}

// While LDxR and CPxR repeat, bits 5 and 3 of F are bits 13 and 11 of the
// instruction's address; while INxR and OTxR repeat, H and P/V change again
// too. Expected flags worked out by hand from the published measurements of
// real chips; the OTDR row is a case of a per-instruction test set of the chip.
TEST_P(Z80CoreTest, RepeatingBlockInstructionsShowTheChipsFlags) {
  struct Row {
    const char* name;
    uint16_t at;
    uint8_t opcode;  // behind ED
    std::function<void(Bench&)> setup;
    uint8_t flags;
    bool repeats;
  };
  // 08h from 4000h to 5000h, BC bytes.
  const auto copy = [](uint16_t bc) {
    return [bc](Bench& b) {
      b.setPair(kB, bc);
      b.setPair(kH, 0x4000);
      b.setPair(kD, 0x5000);
      b.memory[0x4000] = 0x08;
    };
  };
  const Row rows[] = {
      {"OTDR, carry, value bit 7 set", 0xDD5F, 0xBB,
       [](Bench& b) {
         b.reg(kA) = 0x34;
         b.reg(kF) = 0x44;
         b.setPair(kB, 0xE1A0);
         b.setPair(kH, 0x125C);
         b.memory[0x125C] = 0xD5;
       },
       0x9F, true},
      {"OTIR, no carry: P/V by B", 0x2C10, 0xB3,
       [](Bench& b) { b.setPair(kB, 0x1398); b.setPair(kH, 0x4000); b.memory[0x4000] = 0x05; }, 0x28, true},
      {"OTIR ending", 0x2C10, 0xB3,
       [](Bench& b) { b.setPair(kB, 0x0198); b.setPair(kH, 0x4000); b.memory[0x4000] = 0x05; }, 0x44, false},
      {"INIR, carry, value bit 7 clear, H set", 0x0800, 0xB2,
       [](Bench& b) { b.setPair(kB, 0x30F0); b.setPair(kH, 0x4000); }, 0x1D, true},
      {"INIR, carry, value bit 7 clear, H cleared", 0x0800, 0xB2,
       [](Bench& b) { b.setPair(kB, 0x31F0); b.setPair(kH, 0x4000); }, 0x0D, true},
      {"INDR, carry, value bit 7 set", 0x3F00, 0xBA,
       [](Bench& b) { b.setPair(kB, 0x9080); b.setPair(kH, 0x4000); }, 0xAF, true},
      {"LDIR", 0x2000, 0xB0, copy(3), 0x24, true},
      {"LDIR ending", 0x2000, 0xB0, copy(1), 0x08, false},
      {"LDDR", 0x0800, 0xB8,
       [](Bench& b) {
         b.reg(kA) = 0x02;
         b.reg(kF) = 0xC1;
         b.setPair(kB, 5);
         b.setPair(kH, 0x4000);
         b.setPair(kD, 0x5000);
       },
       0xCD, true},
      {"CPIR", 0x0100, 0xB1,
       [](Bench& b) { b.reg(kA) = 0x10; b.setPair(kB, 4); b.setPair(kH, 0x4000); b.memory[0x4000] = 0x01; },
       0x16, true},
      {"CPIR ending on a match", 0x2800, 0xB1,
       [](Bench& b) { b.reg(kA) = 0x01; b.setPair(kB, 4); b.setPair(kH, 0x4000); b.memory[0x4000] = 0x01; },
       0x46, false},
      {"CPDR", 0x0800, 0xB9,
       [](Bench& b) {
         b.reg(kA) = 0x05;
         b.reg(kF) = 0x01;
         b.setPair(kB, 2);
         b.setPair(kH, 0x4000);
         b.memory[0x4000] = 0x03;
       },
       0x0F, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bench bench(GetParam());
    bench.load({0xED, row.opcode}, row.at);
    SetPc(bench.core, row.at);
    row.setup(bench);
    bench.step();
    EXPECT_EQ(bench.reg(kF), row.flags);
    EXPECT_EQ(GetPc(bench.core), row.repeats ? row.at : row.at + 2);
  }
}

// SCF and CCF take bits 5 and 3 from A | (Q ^ F): A alone after an
// instruction that computed the flags, A | F after one that left them (the
// Q latch, measured on real chips). The first row is a case of a
// per-instruction test set of the chip. Each row runs step by step, so Q
// crosses the runs, and as one run.
TEST_P(Z80CoreTest, ScfAndCcfFollowTheQLatch) {
  struct Row {
    const char* name;
    std::vector<uint8_t> code;  // ends with SCF or CCF
    uint8_t a, f;
    std::function<void(Bench&)> setup;
    uint8_t flags;
  };
  const auto none = [](Bench&) {};
  const Row rows[] = {
      {"SCF after NOP: A | F", {0x00, 0x37}, 0x27, 0x2C, none, 0x2D},
      {"SCF after LD: A | F", {0x06, 0x08, 0x37}, 0x27, 0x18, none, 0x29},
      {"SCF after INC: A alone", {0x04, 0x37}, 0x27, 0x00, [](Bench& b) { b.reg(kB) = 0x07; }, 0x21},
      {"SCF after SCF: A alone", {0x37, 0x37}, 0x00, 0x28, none, 0x01},
      {"SCF after POP AF, which computes nothing", {0xF1, 0x37}, 0x00, 0x00,
       [](Bench& b) {
         b.core.sp = 0x01F0;
         b.memory[0x01F0] = 0x28;  // F
         b.memory[0x01F1] = 0x00;  // A
       },
       0x29},
      {"CCF after LD: A | F", {0x06, 0x00, 0x3F}, 0x00, 0x29, none, 0x38},
      {"CCF after INC: A alone", {0x04, 0x3F}, 0x00, 0x01, [](Bench& b) { b.reg(kB) = 0x27; }, 0x10},
      // A DD or FD prefix keeps Q; EI clears it.
      {"DD SCF after INC: A alone", {0x04, 0xDD, 0x37}, 0x27, 0x00, [](Bench& b) { b.reg(kB) = 0x07; }, 0x21},
      {"FD CCF after INC: A alone", {0x04, 0xFD, 0x3F}, 0x00, 0x01, [](Bench& b) { b.reg(kB) = 0x27; }, 0x10},
      {"DD FD SCF after INC: A alone", {0x04, 0xDD, 0xFD, 0x37}, 0x27, 0x00, [](Bench& b) { b.reg(kB) = 0x07; },
       0x21},
      {"FD SCF after NOP: A | F", {0x00, 0xFD, 0x37}, 0x27, 0x2C, none, 0x2D},
      {"SCF after INC and EI: A | F", {0x04, 0xFB, 0x37}, 0x27, 0x00, [](Bench& b) { b.reg(kB) = 0x07; }, 0x29},
  };
  for (const bool stepwise : {true, false}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (stepwise ? ", step by step" : ", one run"));
      Bench bench(GetParam());
      std::vector<uint8_t> code = row.code;
      code.push_back(0x76);  // HALT
      bench.load(code);
      bench.reg(kA) = row.a;
      bench.reg(kF) = row.f;
      row.setup(bench);
      if (stepwise) {
        while (bench.core.haltLength == 0) bench.step();
      } else {
        RunCycles(bench.core, 200);
        ASSERT_NE(bench.core.haltLength, 0);
      }
      EXPECT_EQ(bench.reg(kF), row.flags);
    }
  }
}

TEST_P(Z80CoreTest, DaaTakesItsCarryFromF) {
  Bench bench(GetParam());
  bench.load({0xF1, 0x27});  // POP AF; DAA
  bench.core.sp = 0x01F0;
  bench.memory[0x01F0] = kFlagC;  // F
  bench.memory[0x01F1] = 0x00;    // A
  bench.step();
  bench.step();
  EXPECT_EQ(bench.reg(kA), 0x60);
  EXPECT_TRUE(bench.reg(kF) & kFlagC);
}

TEST_P(Z80CoreTest, LdirWithBcZeroCopies65536Bytes) {
  Bench bench(GetParam());
  bench.load({0xED, 0xB0, 0x76});
  bench.setPair(kH, 0x4000);
  bench.setPair(kD, 0x4000);
  bench.setPair(kB, 0);
  int repeats = 0;
  while (GetPc(bench.core) == kOrigin) {
    bench.step();
    ++repeats;
    ASSERT_LE(repeats, 65536);
  }
  EXPECT_EQ(repeats, 65536);
  EXPECT_EQ(bench.pair(kB), 0);
  EXPECT_EQ(GetPc(bench.core), kOrigin + 2);
}

// A repeating block instruction goes back to its ED byte, as on the chip: an
// ignored DD before it runs once.
TEST_P(Z80CoreTest, BlockRepeatResumesAtTheEdByte) {
  Bench bench(GetParam());
  bench.load({0xDD, 0xED, 0xB0, 0x76});  // DD (ignored); LDIR; HALT
  bench.setPair(kH, 0x4000);
  bench.setPair(kD, 0x5000);
  bench.setPair(kB, 3);
  bench.core.r = 0;
  bench.step();
  EXPECT_EQ(GetPc(bench.core), kOrigin + 1);
  EXPECT_EQ(bench.core.r, 3);
  bench.step();
  EXPECT_EQ(GetPc(bench.core), kOrigin + 1);
  EXPECT_EQ(bench.core.r, 5);  // ED and B0 again, not the DD
  bench.step();
  EXPECT_EQ(GetPc(bench.core), kOrigin + 3);
  EXPECT_EQ(bench.pair(kB), 0);
}

TEST_P(Z80CoreTest, LastPrefixWins) {
  Bench bench(GetParam());
  bench.load({0xDD, 0xFD, 0x21, 0x34, 0x12, 0xFD, 0xDD, 0x21, 0x78, 0x56, 0x76});
  RunCycles(bench.core, 100);
  EXPECT_EQ(bench.iy(), 0x1234);
  EXPECT_EQ(bench.ix(), 0x5678);
  EXPECT_EQ(GetPc(bench.core), kOrigin + 10);
}

// A step that ends inside a prefix chain (budget spent) resumes where it stopped
// with the same result.
TEST_P(Z80CoreTest, ChainSplitAtTheBudgetKeepsItsMeaning) {
  Bench bench(GetParam());
  bench.load({0xDD, 0xFD, 0x21, 0x34, 0x12});
  bench.step();
  EXPECT_EQ(GetPc(bench.core), kOrigin + 1);
  bench.step();
  EXPECT_EQ(GetPc(bench.core), kOrigin + 5);
  EXPECT_EQ(bench.iy(), 0x1234);
  EXPECT_EQ(bench.ix(), 0);
  EXPECT_EQ(bench.core.r, 3);
}

TEST_P(Z80CoreTest, IndexPrefixLeavesPlainRegistersWhereTheChipDoes) {
  Bench bench(GetParam());
  // LD H,(IX+1); EX DE,HL with DD (still DE and HL)
  bench.load({0xDD, 0x66, 0x01, 0xDD, 0xEB});
  bench.setIx(0x0180);
  bench.memory[0x0181] = 0x5A;
  bench.setPair(kD, 0x1111);
  bench.step();
  EXPECT_EQ(bench.reg(kH), 0x5A);
  EXPECT_EQ(bench.ix(), 0x0180);
  bench.step();
  EXPECT_EQ(bench.pair(kD), 0x5A00);
  EXPECT_EQ(bench.pair(kH), 0x1111);
}

TEST_P(Z80CoreTest, HaltRepeatsUntilAnInterruptLeavesIt) {
  Bench bench(GetParam());
  bench.load({0x76});
  bench.memory[0x0038] = 0xC9;
  RunCycles(bench.core, 100);
  EXPECT_EQ(GetPc(bench.core), kOrigin);
  EXPECT_EQ(bench.core.haltLength, 1);
  bench.core.iff1 = bench.core.iff2 = 1;
  bench.core.irqRequest = 1;
  bench.step();
  EXPECT_EQ(GetPc(bench.core), 0x0038);
  EXPECT_EQ(bench.core.haltLength, 0);
  EXPECT_EQ(bench.core.irqRequest, 0);
  EXPECT_EQ(bench.core.iff1, 0);
  EXPECT_EQ(bench.memory[0x01FE] | bench.memory[0x01FF] << 8, kOrigin + 1);
}

TEST_P(Z80CoreTest, NoInterruptBetweenEiAndTheNextInstruction) {
  Bench bench(GetParam());
  bench.load({0xFB, 0x00, 0x00});  // EI; NOP; NOP
  bench.core.irqRequest = 1;
  bench.step();
  EXPECT_EQ(GetPc(bench.core), 0x0038);
  EXPECT_EQ(bench.memory[0x01FE] | bench.memory[0x01FF] << 8, kOrigin + 2);
}

TEST_P(Z80CoreTest, InterruptModeTwoReadsTheVectorTable) {
  Bench bench(GetParam());
  bench.load({0x00});
  bench.core.im = 2;
  bench.core.i = 0x80;
  bench.dataBus = 0x10;
  bench.memory[0x8010] = 0x34;
  bench.memory[0x8011] = 0x12;
  bench.core.iff1 = bench.core.iff2 = 1;
  bench.core.irqRequest = 1;
  bench.step();
  EXPECT_EQ(GetPc(bench.core), 0x1234);
}

TEST_P(Z80CoreTest, NmiSavesIff1AndJumpsTo66h) {
  Bench bench(GetParam());
  bench.load({0x00});
  bench.core.iff1 = bench.core.iff2 = 1;
  bench.core.nmiRequest = 1;
  bench.step();
  EXPECT_EQ(GetPc(bench.core), 0x0066);
  EXPECT_EQ(bench.core.iff1, 0);
  EXPECT_EQ(bench.core.iff2, 1);
  EXPECT_EQ(bench.core.nmiRequest, 0);
}

// An endless chain of prefixes or of EI/DI must still hand control back.
TEST_P(Z80CoreTest, EndlessChainsReturnWhenTheBudgetIsSpent) {
  for (uint8_t fill : {0xDD, 0xFD, 0xFB, 0xF3}) {
    SCOPED_TRACE(fill);
    Bench bench(GetParam());
    bench.memory.fill(fill);
    bench.core.irqRequest = 1;
    const uint32_t spent = RunCycles(bench.core, 128);
    EXPECT_GE(spent, 128u);
    EXPECT_LT(spent, 140u);
    // Stopped on a chain byte, and no interrupt taken inside the chain.
    EXPECT_EQ(bench.memory[GetPc(bench.core)], fill);
    EXPECT_NE(GetPc(bench.core), 0x0038);
  }
}

TEST_P(Z80CoreTest, UnusedEdCodesOnlyCostTheirFetch) {
  Bench bench(GetParam());
  bench.load({0xED, 0x77, 0xED, 0x00});
  bench.step();
  bench.step();
  EXPECT_EQ(GetPc(bench.core), kOrigin + 4);
  EXPECT_EQ(bench.reg(kA), 0);
}

TEST_P(Z80CoreTest, HostRegisterAccess) {
  Bench bench(GetParam());
  for (int n = 0; n < 8; ++n) SetRegister(bench.core, n, static_cast<uint8_t>(0x10 + n));
  EXPECT_EQ(bench.pair(kB), 0x1011);
  EXPECT_EQ(GetRegister(bench.core, kF), 0x16);
  EXPECT_EQ(GetRegister(bench.core, kA), 0x17);
  bench.load({0x76});
  bench.step();
  EXPECT_EQ(TakeHaltLength(bench.core), 1);
  EXPECT_EQ(bench.core.haltLength, 0);
}

TEST_P(Z80CoreTest, RequestPendingAtTheStartIsTakenAfterTheFirstInstruction) {
  Bench bench(GetParam());
  bench.load({0x00, 0x00, 0x00});
  bench.memory[0x0038] = 0x76;
  bench.core.iff1 = bench.core.iff2 = 1;
  bench.core.irqRequest = 1;
  RunCycles(bench.core, 100);
  EXPECT_EQ(GetPc(bench.core), 0x0038);
  EXPECT_EQ(bench.pushed(), kOrigin + 1);
}

TEST_P(Z80CoreTest, RequestRaisedByADeviceIsTakenAfterThatInstruction) {
  Bench bench(GetParam());
  bench.raiseEvery = 1;
  bench.load({0xFB, 0x00, 0xD3, 0x99, 0x00, 0x00});  // EI; NOP; OUT (99h),A; NOP; NOP
  bench.memory[0x0038] = 0x76;
  RunCycles(bench.core, 100);
  EXPECT_EQ(GetPc(bench.core), 0x0038);
  EXPECT_EQ(bench.pushed(), kOrigin + 4);
}

TEST_P(Z80CoreTest, RetnThatEnablesAPendingRequestIsFollowedByIt) {
  Bench bench(GetParam());
  bench.load({0xED, 0x45});  // RETN to 0150h
  bench.load({0x00, 0x00}, 0x0150);
  bench.memory[0x0038] = 0x76;
  bench.core.sp = 0x01F0;
  bench.memory[0x01F0] = 0x50;
  bench.memory[0x01F1] = 0x01;
  bench.core.iff2 = 1;
  bench.core.irqRequest = 1;
  RunCycles(bench.core, 100);
  EXPECT_EQ(GetPc(bench.core), 0x0038);
  EXPECT_EQ(bench.pushed(), 0x0150);
}

// Both sets of handlers must agree on everything a host sees between calls,
// whatever the budgets, while a device (and now and then the host between
// calls) raises requests that the program enables, takes and returns from.
TEST(Z80CoreSetsTest, BothSetsAgreeWithInterruptsOnEveryBudget) {
  struct Seen {
    uint32_t cycles;
    uint16_t pc, sp, bc, de;
    uint8_t r, a;
    uint64_t instructions;
    bool operator==(const Seen&) const = default;
  };
  const auto run = [](bool direct) {
    Bench bench(direct);
    bench.raiseEvery = 3;
    // EI; LD B,40; loop: OUT (99h),A; INC A; DJNZ loop; DI; HALT
    bench.load({0xFB, 0x06, 0x28, 0xD3, 0x99, 0x3C, 0x10, 0xFB, 0xF3, 0x76});
    // The handler counts in D and returns with interrupts enabled.
    bench.load({0x14, 0xFB, 0xED, 0x4D}, 0x0038);  // INC D; EI; RETI
    std::vector<Seen> seen;
    const uint32_t budgets[] = {1, 2, 3, 5, 7, 11, 64};
    for (int n = 0; n < 120; ++n) {
      if (n % 10 == 9) bench.core.irqRequest = 1;
      const uint32_t cycles = RunCycles(bench.core, budgets[n % 7]);
      seen.push_back({cycles, GetPc(bench.core), bench.core.sp, bench.pair(kB), bench.pair(kD),
                      bench.core.r, bench.reg(kA), bench.core.instructions});
    }
    return seen;
  };
  const std::vector<Seen> callbacks = run(false);
  const std::vector<Seen> direct = run(true);
  ASSERT_EQ(callbacks.size(), direct.size());
  for (size_t n = 0; n < callbacks.size(); ++n) EXPECT_TRUE(callbacks[n] == direct[n]) << "call " << n;
  EXPECT_GE(callbacks.back().de >> 8, 10);  // the handler ran once per three writes
}

// Flat RAM takes a word within one page as one access; both sets must still
// agree, step by step, where words and operands cross a page or wrap at FFFFh.
TEST(Z80CoreSetsTest, BothSetsAgreeOnWordsAtPageEdges) {
  struct Seen {
    uint32_t cycles;
    uint16_t pc, sp, bc, de, hl;
    uint8_t lastPage;
    bool operator==(const Seen&) const = default;
  };
  const uint16_t stacks[] = {0x4000, 0x4001, 0x4002, 0x0001, 0x0000, 0x41FF};
  const uint16_t words[] = {0x50FF, 0x50FE, 0xFFFF, 0x5100, 0x51FF, 0x52FD};
  const auto run = [&](bool direct) {
    Bench bench(direct);
    for (uint16_t n = 0; n < 0x8000; ++n) bench.memory[0x4000 + n] = static_cast<uint8_t>(n * 7 + 3);
    // Six snippets, each starting one byte further before the end of a page,
    // so that their operands straddle every page edge; each jumps to the next.
    std::vector<uint16_t> starts;
    for (int k = 0; k < 6; ++k) starts.push_back(static_cast<uint16_t>(((0x10 + k) << 8) | (0xFF - k)));
    const auto lo = [](unsigned v) { return static_cast<uint8_t>(v); };
    const auto hi = [](unsigned v) { return static_cast<uint8_t>(v >> 8); };
    for (int k = 0; k < 6; ++k) {
      const unsigned sp = stacks[k], w = words[k], next = k < 5 ? starts[k + 1] : 0x3000;
      bench.load({0x31, lo(sp), hi(sp),       // LD SP,nn
                  0x21, lo(w), hi(w),         // LD HL,nn
                  0xE5, 0xD1,                 // PUSH HL; POP DE
                  0x2A, lo(w), hi(w),         // LD HL,(nn)
                  0x22, lo(w + 1), hi(w + 1), // LD (nn),HL
                  0xC5, 0xE3, 0xC1,           // PUSH BC; EX (SP),HL; POP BC
                  0xED, 0x5B, lo(w), hi(w),   // LD DE,(nn)
                  0xCD, lo(next), hi(next)},  // CALL next
                 starts[k]);
    }
    bench.load({0x76}, 0x3000);  // HALT
    SetPc(bench.core, starts[0]);
    std::vector<Seen> seen;
    while (GetPc(bench.core) != 0x3000)
      seen.push_back({RunCycles(bench.core, 1), GetPc(bench.core), bench.core.sp, bench.pair(kB),
                      bench.pair(kD), bench.pair(kH), bench.core.lastPage});
    return std::pair{seen, bench.memory};
  };
  const auto [callbacks, callbackMemory] = run(false);
  const auto [direct, directMemory] = run(true);
  ASSERT_EQ(callbacks.size(), direct.size());
  for (size_t n = 0; n < callbacks.size(); ++n) EXPECT_TRUE(callbacks[n] == direct[n]) << "step " << n;
  EXPECT_TRUE(callbackMemory == directMemory);
  EXPECT_EQ(callbacks.size(), 6u * 11);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Z80CoreTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "DirectMemory" : "Callbacks";
                         });

}  // namespace
}  // namespace z80
