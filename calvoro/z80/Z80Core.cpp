// The generic step: one instruction is one or more descriptors, each run as
// address -> load source -> operate -> store destination.
//
// Prefixes are operations too: DD, FD, ED and CB set the prefix state, fetch
// the next opcode and replace the descriptor, and the loop goes on within the
// same instruction. EI and DI also go straight on with the next instruction,
// so no interrupt is accepted between EI and the instruction behind it. A
// chain of prefixes or EI/DI that never ends would never leave the step, so
// when the budget is spent and the next byte would only continue the chain
// (DD, FD, EI, DI) the step ends there, with PC on that byte and without
// looking at interrupts. Resuming there changes nothing: a DD or FD followed
// by another prefix or EI/DI has no effect of its own.
//
// Speed (whole ZEXDOC run, 5.76 billion instructions, z80bench): the
// descriptor tables are data, but interpreting each field with a run-time
// switch cost four hard-to-predict indirect branches per opcode (93.6 s,
// 61.5 million instructions per second). The step is therefore a function
// template over one descriptor, which the compiler instantiates once per table
// entry with every field switch resolved (65.4 s, 88 million per second).
// Tried and dropped: -O3 (64.4 s, no gain); giving each handler its own copy
// of the working state so it stays in registers across the callbacks (107 s;
// 161 s when the copy went through a shared struct).
//
// The instantiations are inlined into one run loop, one switch per decoding
// page, instead of being called through a table of pointers; the working
// state (working PC, cycles, operand, effective address, prefix, last page)
// lives in locals of that loop, written back to the context when the budget
// is spent; and a host with plain RAM hands the core a pointer to it, so a
// memory access is an array index instead of a callback (57.4 s, 100 million
// per second, before; 48.2 s, 120 million per second, after). The inlining
// alone, still through the callbacks, was slower (89 against 98 million per
// second on the first 4 billion cycles): the locals had to be kept across the
// calls.
//
// Then the instruction's first byte (PC) and R joined the locals, the index
// registers are put back to HL only after an indexed instruction, the
// interrupt check tests both request bytes at once before it looks at IFF1,
// and only a descriptor that reads the memory byte tests for the DD/FD CB
// write-back: 31.7 s, 182 million per second. Each of these is a load or store
// per instruction, and a store through the RAM pointer may alias any byte of
// the context, so every context field read after one is read from memory again.
//
// The run loop is compiled twice, for flat RAM and for the callbacks, so the
// flat one has no test per access for which kind of memory it has: 25.9 s,
// 222 million per second. Callgrind still counts about 77 host instructions
// per Z80 instruction before this change, most of them the cycle and page
// accounting and the dispatch, with locals the compiler keeps on the stack.
// So the benchmark's instruction count stays in the context, where it costs
// no register: 25.2 s against 26.4 s side by side.
// Tried and dropped: SP as a local (9 % slower, one register too many); the
// page-break penalty without a branch (8 % slower: the branch predicts well);
// keeping "any request pending" in a local refreshed after the I/O callbacks
// (no measurable gain); the H/IXH/IYH and L/IXL/IYL pointers in the context
// instead of locals (15 % slower).
//
// Splitting the run loop so that no function is huge (bench/compare.sh, old
// and new run alternately on a machine with a load of about 20 on 8 cores;
// callgrind on the first 20 million cycles, where this loop takes 263.6
// million host instructions):
// - one function per table entry, called through a table of pointers per
//   page, each handler also ending its instruction and starting the next:
//   345.7 million host instructions, whole ZEXDOC 116.7 s against 62.2 s
//   (medians of three pairs), so 1.9 times slower. It builds under ASan and
//   UBSan in 1 min 50 s of CPU (3 min 11 s on the loaded machine) and with
//   full -g variable tracking in 28 s. The working state then lives in the
//   interpreter object, and every byte store through the RAM pointer may
//   alias it, so each handler reloads and stores it again; neither __restrict
//   on the handler's object (350.4 million) nor RAM seen through a byte enum
//   (352.7 million) lifted that, and a local copy of the object per handler
//   (559.0 million) was not split into registers by GCC 12, not even with a
//   larger SRA limit.
// - only the ED, CB and DD/FD CB pages out of the loop, each on a copy of
//   the working state: 344.4 million (the loop's own object escapes) and
//   355.4 million (copied around the call); the main page alone still makes
//   the loop large.
// A split that keeps the speed needs the working state passed in registers
// from handler to handler; until then the loop stays whole.
//
// Memory timing is inlined rather than reached through function pointers: the
// only timing in use is the R800's, and the page-break penalty is data
// (pageBreakCost) that CoreDefaults sets to 0.
#include "Z80Core.h"

#include <array>
#include <cstddef>
#include <utility>

#include "Z80Alu.h"
#include "Z80Tables.h"

namespace z80 {

namespace {

using namespace alu;

constexpr uint8_t kIndexBits = kPrefixIX | kPrefixIY;

// After one descriptor: the instruction is complete, a prefix (or EI/DI) put
// the next descriptor in place, or the step ends early (endless chain).
enum class Flow { Done, Next, Stop };

enum Page : uint8_t { kPageMain, kPageEd, kPageCb, kPageIndexCb };

// Flat: the host handed over plain RAM (CoreContext::memory), so memory is an
// array; otherwise every access is a callback.
template <bool Flat>
class Interpreter {
 public:
  explicit Interpreter(CoreContext& c)
      : m_c(c),
        m_ram(c.memory),
        m_extra(c.extra),
        m_memoryCost(c.memoryCost),
        m_fetchCost(c.fetchCost),
        m_pageBreakCost(c.pageBreakCost),
        m_lastPage(c.lastPage),
        m_r(c.r),
        m_start(c.pc),
        m_hx(&c.reg[kH]),
        m_lx(&c.reg[kL]) {}

  // Runs whole instructions until the budget is spent; the working state
  // goes back to the context at the end.
  [[gnu::always_inline]] inline uint32_t run(uint32_t budget);

 private:
  [[gnu::always_inline]] inline void step(uint32_t budget);

  // The generic step over one descriptor, instantiated per table entry.
  template <Descriptor D>
  [[gnu::always_inline]] inline Flow execute(uint32_t budget) {
    address(D.addr);
    load(D.src);
    return operate(D, budget);
  }
  // One switch per decoding page: the compiler turns the chain of
  // comparisons into a jump table and inlines each entry's handler.
  template <const std::array<Descriptor, 256>& Table, std::size_t... I>
  [[gnu::always_inline]] inline Flow dispatch(uint32_t budget, std::index_sequence<I...>) {
    Flow flow = Flow::Done;
    (void)((m_opcode == I ? (flow = execute<Table[I]>(budget), true) : false) || ...);
    return flow;
  }
  template <const std::array<Descriptor, 256>& Table>
  [[gnu::always_inline]] inline Flow dispatch(uint32_t budget) {
    return dispatch<Table>(budget, std::make_index_sequence<256>());
  }

  uint8_t& reg(int index) { return m_c.reg[index]; }
  uint8_t& f() { return m_c.reg[kF]; }
  uint8_t& a() { return m_c.reg[kA]; }
  uint16_t pair(int high) const { return static_cast<uint16_t>(m_c.reg[high] << 8 | m_c.reg[high + 1]); }
  void setPair(int high, unsigned v) {
    m_c.reg[high] = static_cast<uint8_t>(v >> 8);
    m_c.reg[high + 1] = static_cast<uint8_t>(v);
  }
  uint16_t hlx() const { return static_cast<uint16_t>(*m_hx << 8 | *m_lx); }
  void setHlx(unsigned v) {
    *m_hx = static_cast<uint8_t>(v >> 8);
    *m_lx = static_cast<uint8_t>(v);
  }

  void charge(uint16_t address) {
    m_cycles += m_memoryCost;
    const uint8_t page = static_cast<uint8_t>(address >> 8);
    if (page != m_lastPage) {
      m_cycles += m_pageBreakCost;
      m_lastPage = page;
    }
  }
  uint8_t peek(uint16_t address) {
    if constexpr (Flat)
      return m_ram[address];
    else
      return m_c.memoryRead(m_c.user, address);
  }
  uint8_t read(uint16_t address) {
    charge(address);
    return peek(address);
  }
  void write(uint16_t address, uint8_t value) {
    charge(address);
    if constexpr (Flat)
      m_ram[address] = value;
    else
      m_c.memoryWrite(m_c.user, address, value);
  }
  uint16_t readWord(uint16_t address) {
    const uint8_t low = read(address);
    return static_cast<uint16_t>(low | read(static_cast<uint16_t>(address + 1)) << 8);
  }
  void writeWord(uint16_t address, unsigned value) {
    write(address, static_cast<uint8_t>(value));
    write(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
  }
  uint8_t fetch() { return read(m_pc++); }
  uint16_t fetchWord() {
    const uint8_t low = fetch();
    return static_cast<uint16_t>(low | fetch() << 8);
  }
  void push(unsigned value) {
    write(--m_c.sp, static_cast<uint8_t>(value >> 8));
    write(--m_c.sp, static_cast<uint8_t>(value));
  }
  uint16_t pop() {
    const uint8_t low = read(m_c.sp++);
    return static_cast<uint16_t>(low | read(m_c.sp++) << 8);
  }
  uint8_t input(uint16_t port) {
    m_cycles += m_c.ioCost;
    return m_c.ioRead(m_c.user, port);
  }
  void output(uint16_t port, uint8_t value) {
    m_cycles += m_c.ioCost;
    m_c.ioWrite(m_c.user, port, value);
  }

  // An opcode fetch: R and the fetch cost, then the byte and its extra cycles.
  uint8_t fetchOpcode(Section section) {
    ++m_r;
    m_cycles += m_fetchCost;
    m_opcode = fetch();
    m_cycles += m_extra->section[section][m_opcode];
    return m_opcode;
  }
  void selectIndex(uint8_t bits) {
    m_prefix = static_cast<uint8_t>((m_prefix & ~kIndexBits) | bits);
    if (bits == kPrefixIX) {
      m_hx = &m_c.ixy[1];
      m_lx = &m_c.ixy[0];
    } else if (bits == kPrefixIY) {
      m_hx = &m_c.ixy[3];
      m_lx = &m_c.ixy[2];
    } else {
      m_hx = &m_c.reg[kH];
      m_lx = &m_c.reg[kL];
    }
  }
  [[gnu::always_inline]] inline Flow continueMain(Section section, uint32_t budget);
  [[gnu::always_inline]] inline void cbPage();

  // Inlined into every instantiation of execute, where the kind is a constant.
  [[gnu::always_inline]] inline void address(Addr kind);
  [[gnu::always_inline]] inline void load(Src kind);
  // Computes, then stores the destination unless a prefix chose the next handler.
  [[gnu::always_inline]] inline Flow operate(const Descriptor& d, uint32_t budget);
  [[gnu::always_inline]] inline void store(Dst kind);
  [[gnu::always_inline]] inline void blockFlags(uint8_t value, unsigned k);
  [[gnu::always_inline]] inline void acceptInterrupt();
  void leaveHalt() {
    m_start = static_cast<uint16_t>(m_start + m_c.haltLength);
    m_c.haltLength = 0;
  }

  CoreContext& m_c;
  // The working state lives in locals of the run, not in the context: the
  // compiler keeps it in registers (see the file comment).
  uint8_t* const m_ram;
  const ExtraCycles* const m_extra;
  const uint8_t m_memoryCost;
  const uint8_t m_fetchCost;
  const uint8_t m_pageBreakCost;
  uint8_t m_lastPage;
  uint8_t m_prefix = 0;
  uint8_t m_opcode = 0;
  uint8_t m_page = kPageMain;
  uint8_t m_r;
  uint16_t m_start;   // PC: the current instruction's first byte
  uint16_t m_pc = 0;  // the working PC
  uint32_t m_cycles = 0;
  uint32_t m_operand = 0;
  uint32_t m_address = 0;
  uint8_t* m_hx;  // H, IXH or IYH by prefix
  uint8_t* m_lx;
};

template <bool Flat>
uint32_t Interpreter<Flat>::run(uint32_t budget) {
  while (m_cycles < budget) step(budget);
  m_c.cycles = m_cycles;
  m_c.workingPc = m_pc;
  m_c.operand = m_operand;
  m_c.effectiveAddress = m_address;
  m_c.prefix = m_prefix;
  m_c.opcode = m_opcode;
  m_c.lastPage = m_lastPage;
  m_c.r = m_r;
  m_c.pc = m_start;
  return m_cycles;
}

template <bool Flat>
void Interpreter<Flat>::step(uint32_t budget) {
  ++m_c.instructions;
  m_pc = m_start;
  m_prefix = 0;
  fetchOpcode(kMainSection);
  m_page = kPageMain;
  // PC stays on the instruction's first byte until it ends: the block
  // repeats go back there.
  Flow flow;
  do {
    switch (m_page) {
      case kPageMain: flow = dispatch<kMainTable>(budget); break;
      case kPageEd: flow = dispatch<kEdTable>(budget); break;
      case kPageCb: flow = dispatch<kCbPage>(budget); break;
      default: flow = dispatch<kIndexCbPage>(budget); break;
    }
  } while (flow == Flow::Next);
  m_start = m_pc;
  if (m_prefix & kIndexBits) selectIndex(0);
  if (flow == Flow::Stop) return;

  // One test while no request is pending, the usual case.
  if ((m_c.nmiRequest | m_c.irqRequest) != 0 && (m_c.nmiRequest || m_c.iff1)) [[unlikely]]
    acceptInterrupt();
}

// Goes on with the next opcode from the main table (after DD, FD, EI, DI),
// or ends the step at it, see the file comment.
template <bool Flat>
Flow Interpreter<Flat>::continueMain(Section section, uint32_t budget) {
  if (m_cycles >= budget) {
    const uint8_t next = peek(m_pc);
    if (next == 0xDD || next == 0xFD || next == 0xFB || next == 0xF3) return Flow::Stop;
  }
  fetchOpcode(section);
  m_page = kPageMain;
  return Flow::Next;
}

// The CB page. After DD/FD the displacement comes first and the opcode is read
// as an operand (no R increment); a register field other than 6 then also
// receives the result (write-back to (IX+d)), except for BIT.
template <bool Flat>
void Interpreter<Flat>::cbPage() {
  if (m_prefix & kIndexBits) {
    m_address = static_cast<uint16_t>(hlx() + static_cast<int8_t>(fetch()));
    m_c.latch = static_cast<uint16_t>(m_address);
    m_opcode = fetch();
    m_cycles += m_extra->section[kIndexCbSection][m_opcode];
    if ((m_opcode & 7) != 6 && (m_opcode & 0xC0) != 0x40) m_prefix |= kPrefixWriteBack;
    m_page = kPageIndexCb;
  } else {
    fetchOpcode(kCbSection);
    m_page = kPageCb;
  }
}

template <bool Flat>
void Interpreter<Flat>::address(Addr kind) {
  switch (kind) {
    case Addr::None: break;
    case Addr::PortAN: m_address = static_cast<uint32_t>(a() << 8 | fetch()); break;
    case Addr::Abs: m_address = fetchWord(); break;
    case Addr::BC: m_address = pair(kB); break;
    case Addr::DE: m_address = pair(kD); break;
    case Addr::HL: m_address = pair(kH); break;
    case Addr::MemX:
      if (m_prefix & kIndexBits) {
        m_address = static_cast<uint16_t>(hlx() + static_cast<int8_t>(fetch()));
        m_c.latch = static_cast<uint16_t>(m_address);
      } else {
        m_address = hlx();
      }
      break;
  }
}

template <bool Flat>
void Interpreter<Flat>::load(Src kind) {
  switch (kind) {
    case Src::None: break;
    case Src::B: m_operand = reg(kB); break;
    case Src::C: m_operand = reg(kC); break;
    case Src::D: m_operand = reg(kD); break;
    case Src::E: m_operand = reg(kE); break;
    case Src::H: m_operand = reg(kH); break;
    case Src::L: m_operand = reg(kL); break;
    case Src::Mem8: m_operand = read(static_cast<uint16_t>(m_address)); break;
    case Src::A: m_operand = a(); break;
    case Src::BC: m_operand = pair(kB); break;
    case Src::DE: m_operand = pair(kD); break;
    case Src::HL: m_operand = pair(kH); break;
    case Src::AF: m_operand = static_cast<uint32_t>(a() << 8 | f()); break;
    case Src::SP: m_operand = m_c.sp; break;
    case Src::Mem16: m_operand = readWord(static_cast<uint16_t>(m_address)); break;
    case Src::Imm8: m_operand = fetch(); break;
    case Src::Imm16: m_operand = fetchWord(); break;
    case Src::HLX: m_operand = hlx(); break;
    case Src::HX: m_operand = *m_hx; break;
    case Src::LX: m_operand = *m_lx; break;
    case Src::I:
    case Src::R:
      m_operand = kind == Src::I ? m_c.i : static_cast<uint8_t>((m_c.r7 & 0x80) | (m_r & 0x7F));
      f() = static_cast<uint8_t>((flagsOf(m_operand) & kSZYX) | (m_c.iff2 ? kFlagP : 0) |
                                 (f() & kFlagC));
      break;
    case Src::Zero: m_operand = 0; break;
    case Src::Pop: m_operand = pop(); break;
  }
}

template <bool Flat>
void Interpreter<Flat>::store(Dst kind) {
  const auto byte = static_cast<uint8_t>(m_operand);
  switch (kind) {
    case Dst::None: break;
    case Dst::B: reg(kB) = byte; break;
    case Dst::C: reg(kC) = byte; break;
    case Dst::D: reg(kD) = byte; break;
    case Dst::E: reg(kE) = byte; break;
    case Dst::H: reg(kH) = byte; break;
    case Dst::L: reg(kL) = byte; break;
    case Dst::Mem8: write(static_cast<uint16_t>(m_address), byte); break;
    case Dst::A: a() = byte; break;
    case Dst::BC: setPair(kB, m_operand); break;
    case Dst::DE: setPair(kD, m_operand); break;
    case Dst::HL: setPair(kH, m_operand); break;
    case Dst::AF:
      a() = static_cast<uint8_t>(m_operand >> 8);
      f() = byte;
      break;
    case Dst::SP: m_c.sp = static_cast<uint16_t>(m_operand); break;
    case Dst::Mem16: writeWord(static_cast<uint16_t>(m_address), m_operand); break;
    case Dst::HLX: setHlx(m_operand); break;
    case Dst::HX: *m_hx = byte; break;
    case Dst::LX: *m_lx = byte; break;
    case Dst::I: m_c.i = byte; break;
    case Dst::R:
      m_r = byte;
      m_c.r7 = byte & 0x80;
      break;
    case Dst::Push: push(m_operand); break;
    case Dst::RepB:
      if (reg(kB) != 0) {
        m_pc = m_start;
        m_cycles += m_extra->blockRepeat;
      }
      break;
    case Dst::RepBC:
      if (pair(kB) != 0) {
        m_pc = m_start;
        m_cycles += m_extra->blockRepeat;
      }
      break;
    case Dst::RepBCZ:
      if (pair(kB) != 0 && !(f() & kFlagZ)) {
        m_pc = m_start;
        m_cycles += m_extra->blockRepeat;
      }
      break;
  }
}

// INI/IND/OUTI/OUTD: S, Z, Y, X from the new B; N from bit 7 of the byte;
// H and C from the carry of byte + k; P/V from the parity of ((byte + k) & 7) ^ B.
template <bool Flat>
void Interpreter<Flat>::blockFlags(uint8_t value, unsigned k) {
  const unsigned sum = value + k;
  const uint8_t b = reg(kB);
  f() = static_cast<uint8_t>((flagsOf(b) & kSZYX) | ((value >> 6) & kFlagN) |
                             (sum > 0xFF ? (kFlagH | kFlagC) : 0) |
                             (flagsOf((sum & 7) ^ b) & kFlagP));
}

template <bool Flat>
Flow Interpreter<Flat>::operate(const Descriptor& d, uint32_t budget) {
  const auto apply = [this](ByteResult r) {
    a() = r.value;
    f() = r.flags;
  };
  const auto into = [this](ByteResult r) {
    m_operand = r.value;
    f() = r.flags;
  };
  const unsigned carry = f() & kFlagC;
  switch (d.op) {
    case Op::None: break;
    case Op::ExAf: {
      const uint16_t af = static_cast<uint16_t>(a() << 8 | f());
      a() = static_cast<uint8_t>(m_c.af2 >> 8);
      f() = static_cast<uint8_t>(m_c.af2);
      m_c.af2 = af;
      break;
    }
    case Op::Exx: {
      const uint16_t bc = pair(kB), de = pair(kD), hl = pair(kH);
      setPair(kB, m_c.bc2);
      setPair(kD, m_c.de2);
      setPair(kH, m_c.hl2);
      m_c.bc2 = bc;
      m_c.de2 = de;
      m_c.hl2 = hl;
      break;
    }
    case Op::ExDeHl: {
      const uint16_t de = pair(kD);
      setPair(kD, pair(kH));
      setPair(kH, de);
      break;
    }
    case Op::ExSp: {
      const uint16_t top = readWord(m_c.sp);
      writeWord(m_c.sp, m_operand);
      m_operand = top;
      break;
    }
    case Op::Add: apply(add8(a(), m_operand, 0)); break;
    case Op::Adc: apply(add8(a(), m_operand, carry)); break;
    case Op::Sub: apply(sub8(a(), m_operand, 0)); break;
    case Op::Sbc: apply(sub8(a(), m_operand, carry)); break;
    case Op::And: apply(and8(a(), m_operand)); break;
    case Op::Xor: apply(xor8(a(), m_operand)); break;
    case Op::Or: apply(or8(a(), m_operand)); break;
    case Op::Cp: f() = cp8(a(), m_operand); break;
    case Op::Inc8: into(inc8(m_operand & 0xFF, f())); break;
    case Op::Dec8: into(dec8(m_operand & 0xFF, f())); break;
    case Op::Daa: apply(daa(a(), f())); break;
    case Op::Cpl:
      a() = static_cast<uint8_t>(~a());
      f() = static_cast<uint8_t>((f() & (kFlagS | kFlagZ | kFlagP | kFlagC)) |
                                 (flagsOf(a()) & (kFlagY | kFlagX | kFlagH | kFlagN)));
      break;
    case Op::Neg: apply(sub8(0, a(), 0)); break;
    case Op::Add16: {
      const WordResult r = add16(hlx(), m_operand, f());
      m_operand = r.value;
      f() = r.flags;
      break;
    }
    case Op::Adc16:
    case Op::Sbc16: {
      const WordResult r = d.op == Op::Adc16 ? adc16(pair(kH), m_operand, carry)
                                             : sbc16(pair(kH), m_operand, carry);
      m_operand = r.value;
      f() = r.flags;
      break;
    }
    case Op::Inc16: m_operand = (m_operand + 1) & 0xFFFF; break;
    case Op::Dec16: m_operand = (m_operand - 1) & 0xFFFF; break;
    case Op::Ldi:
    case Op::Ldd: {
      const int step = d.op == Op::Ldi ? 1 : -1;
      const uint16_t hl = pair(kH), de = pair(kD);
      const uint8_t value = read(hl);
      write(de, value);
      setPair(kH, static_cast<uint16_t>(hl + step));
      setPair(kD, static_cast<uint16_t>(de + step));
      const uint16_t bc = static_cast<uint16_t>(pair(kB) - 1);
      setPair(kB, bc);
      const unsigned n = a() + value;
      f() = static_cast<uint8_t>((f() & (kFlagS | kFlagZ | kFlagC)) | (bc ? kFlagP : 0) |
                                 (n & kFlagX) | ((n << 4) & kFlagY));
      break;
    }
    case Op::Cpi:
    case Op::Cpd: {
      const uint16_t hl = pair(kH);
      const uint8_t value = read(hl);
      setPair(kH, static_cast<uint16_t>(hl + (d.op == Op::Cpi ? 1 : -1)));
      const uint16_t bc = static_cast<uint16_t>(pair(kB) - 1);
      setPair(kB, bc);
      const ByteResult r = sub8(a(), value, 0);
      const unsigned n = r.value - ((r.flags & kFlagH) ? 1 : 0);
      f() = static_cast<uint8_t>((r.flags & (kFlagS | kFlagZ | kFlagH)) | kFlagN | (f() & kFlagC) |
                                 (bc ? kFlagP : 0) | (n & kFlagX) | ((n << 4) & kFlagY));
      break;
    }
    case Op::Jp: m_pc = static_cast<uint16_t>(m_operand); break;
    case Op::JpCc:
      if (condition((m_opcode >> 3) & 7, f())) {
        m_pc = static_cast<uint16_t>(m_operand);
        m_cycles += m_extra->jpTaken;
      }
      break;
    case Op::Jr: m_pc = static_cast<uint16_t>(m_pc + static_cast<int8_t>(m_operand)); break;
    case Op::JrCc:
      if (condition((m_opcode >> 3) & 3, f())) {
        m_pc = static_cast<uint16_t>(m_pc + static_cast<int8_t>(m_operand));
        m_cycles += m_extra->jrTaken;
      }
      break;
    case Op::Djnz:
      if (--reg(kB) != 0) {
        m_pc = static_cast<uint16_t>(m_pc + static_cast<int8_t>(m_operand));
        m_cycles += m_extra->djnzTaken;
      }
      break;
    case Op::Call:
      push(m_pc);
      m_pc = static_cast<uint16_t>(m_operand);
      break;
    case Op::CallCc:
      if (condition((m_opcode >> 3) & 7, f())) {
        push(m_pc);
        m_pc = static_cast<uint16_t>(m_operand);
        m_cycles += m_extra->callTaken;
      }
      break;
    case Op::RetCc:
      if (condition((m_opcode >> 3) & 7, f())) {
        m_pc = pop();
        m_cycles += m_extra->retTaken;
      }
      break;
    case Op::Retn:
      m_c.iff1 = m_c.iff2;
      m_pc = static_cast<uint16_t>(m_operand);
      break;
    case Op::Rst:
      push(m_pc);
      m_pc = m_opcode & 0x38;
      break;
    case Op::Rlca: apply(rotateA((a() << 1 | a() >> 7) & 0xFF, a() >> 7, f())); break;
    case Op::Rrca: apply(rotateA((a() >> 1 | a() << 7) & 0xFF, a() & 1, f())); break;
    case Op::Rla: apply(rotateA((a() << 1 | carry) & 0xFF, a() >> 7, f())); break;
    case Op::Rra: apply(rotateA(a() >> 1 | carry << 7, a() & 1, f())); break;
    case Op::Rlc:
    case Op::Rrc:
    case Op::Rl:
    case Op::Rr:
    case Op::Sla:
    case Op::Sra:
    case Op::Sll:
    case Op::Srl:
      into(shift(static_cast<int>(d.op) - static_cast<int>(Op::Rlc), m_operand & 0xFF, f()));
      break;
    case Op::Rld:
    case Op::Rrd: {
      const unsigned mem = m_operand & 0xFF;
      const unsigned acc = a();
      if (d.op == Op::Rld) {
        m_operand = ((mem << 4) | (acc & 0x0F)) & 0xFF;
        a() = static_cast<uint8_t>((acc & 0xF0) | (mem >> 4));
      } else {
        m_operand = ((acc << 4) | (mem >> 4)) & 0xFF;
        a() = static_cast<uint8_t>((acc & 0xF0) | (mem & 0x0F));
      }
      f() = static_cast<uint8_t>((flagsOf(a()) & kSZYXP) | (f() & kFlagC));
      break;
    }
    case Op::Bit: {
      // Register forms show the masked value in bits 5 and 3; memory forms the
      // high byte of the address latch.
      const unsigned masked = m_operand & (1u << ((m_opcode >> 3) & 7));
      const unsigned yx = d.src == Src::Mem8 ? (m_c.latch >> 8) : masked;
      f() = static_cast<uint8_t>((f() & kFlagC) | kFlagH | (masked ? (masked & kFlagS) : (kFlagZ | kFlagP)) |
                                 (yx & (kFlagY | kFlagX)));
      break;
    }
    case Op::Res: m_operand &= ~(1u << ((m_opcode >> 3) & 7)); break;
    case Op::Set: m_operand |= 1u << ((m_opcode >> 3) & 7); break;
    case Op::In: m_operand = input(static_cast<uint16_t>(m_address)); break;
    case Op::InC:
      m_operand = input(static_cast<uint16_t>(m_address));
      f() = static_cast<uint8_t>((flagsOf(m_operand) & kSZYXP) | carry);
      break;
    case Op::Out: output(static_cast<uint16_t>(m_address), static_cast<uint8_t>(m_operand)); break;
    case Op::Ini:
    case Op::Ind: {
      const int step = d.op == Op::Ini ? 1 : -1;
      const uint8_t value = input(pair(kB));
      const uint16_t hl = pair(kH);
      write(hl, value);
      setPair(kH, static_cast<uint16_t>(hl + step));
      --reg(kB);
      blockFlags(value, (reg(kC) + step) & 0xFF);
      break;
    }
    case Op::Outi:
    case Op::Outd: {
      const int step = d.op == Op::Outi ? 1 : -1;
      const uint16_t hl = pair(kH);
      const uint8_t value = read(hl);
      --reg(kB);
      output(pair(kB), value);
      setPair(kH, static_cast<uint16_t>(hl + step));
      blockFlags(value, reg(kL));
      break;
    }
    case Op::Ccf:
      f() = static_cast<uint8_t>(((f() & (kFlagS | kFlagZ | kFlagP | kFlagC)) ^ kFlagC) |
                                 (carry ? kFlagH : 0) | (a() & (kFlagY | kFlagX)));
      break;
    case Op::Scf:
      f() = static_cast<uint8_t>((f() & (kFlagS | kFlagZ | kFlagP)) | kFlagC |
                                 (a() & (kFlagY | kFlagX)));
      break;
    case Op::Halt:
      m_c.haltLength = 1;
      --m_pc;
      break;
    case Op::Di:
    case Op::Ei:
      m_c.iff1 = m_c.iff2 = d.op == Op::Ei;
      selectIndex(0);
      return continueMain(kMainSection, budget);
    case Op::Im0: m_c.im = 0; break;
    case Op::Im1: m_c.im = 1; break;
    case Op::Im2: m_c.im = 2; break;
    case Op::PrefixCB:
      cbPage();
      return Flow::Next;
    case Op::PrefixDD:
      selectIndex(kPrefixIX);
      return continueMain(kIndexSection, budget);
    case Op::PrefixFD:
      selectIndex(kPrefixIY);
      return continueMain(kIndexSection, budget);
    case Op::PrefixED:
      selectIndex(0);
      fetchOpcode(kEdSection);
      m_page = kPageEd;
      return Flow::Next;
    case Op::Mulub: {
      const unsigned product = a() * (m_operand & 0xFF);
      setPair(kH, product);
      f() = static_cast<uint8_t>((f() & (kFlagH | kFlagP)) | (product == 0 ? kFlagZ : 0) |
                                 (product > 0xFF ? kFlagC : 0));
      break;
    }
    case Op::Muluw: {
      const uint32_t product = static_cast<uint32_t>(pair(kH)) * (m_operand & 0xFFFF);
      setPair(kD, product >> 16);
      setPair(kH, product & 0xFFFF);
      f() = static_cast<uint8_t>((f() & (kFlagH | kFlagP)) | (product == 0 ? kFlagZ : 0) |
                                 (product > 0xFFFF ? kFlagC : 0));
      break;
    }
  }
  store(d.dst);
  // Only the DD/FD CB forms write back, and they all read the memory byte.
  if (d.src == Src::Mem8 && (m_prefix & kPrefixWriteBack)) {
    m_prefix &= ~kPrefixWriteBack;
    write(static_cast<uint16_t>(m_address), static_cast<uint8_t>(m_operand));
  }
  return Flow::Done;
}

template <bool Flat>
void Interpreter<Flat>::acceptInterrupt() {
  leaveHalt();
  const unsigned extra = m_extra->section[kMainSection][0xFF];
  if (m_c.nmiRequest) {
    m_c.nmiRequest &= ~1;
    m_c.iff2 = m_c.iff1;
    m_c.iff1 = 0;
    push(m_start);
    m_start = 0x0066;
    ++m_r;
    m_cycles += m_fetchCost + extra + m_memoryCost;
    return;
  }
  m_c.iff1 = m_c.iff2 = 0;
  if (m_c.processorFlags & kAcceptClearsRequest) m_c.irqRequest &= ~1;
  push(m_start);
  switch (m_c.im) {
    case 0: {
      // Only an RST can come from the data bus here; anything else counts as RST 38h.
      const uint8_t data = m_c.acknowledge(m_c.user);
      m_start = (data & 0xC7) == 0xC7 ? (data & 0x38) : 0x38;
      m_cycles += 2;
      return;
    }
    case 1: m_start = 0x0038; break;
    default: {
      const uint8_t data = m_c.acknowledge(m_c.user);
      m_start = readWord(static_cast<uint16_t>(m_c.i << 8 | data));
      break;
    }
  }
  ++m_r;
  m_cycles += m_fetchCost + extra + m_memoryCost + 2;
}

}  // namespace

[[gnu::flatten]] uint32_t RunCycles(CoreContext& c, uint32_t budget) {
  if (c.memory) return Interpreter<true>(c).run(budget);
  return Interpreter<false>(c).run(budget);
}

void CoreDefaults(CoreContext& c) {
  c = CoreContext{};
  c.memoryCost = 3;
  c.ioCost = 4;
}

void R800Setup(CoreContext& c) {
  CoreDefaults(c);
  c.memoryCost = 1;
  c.ioCost = 1;
  c.pageBreakCost = 1;
  c.extra = &kExtraCycles;
}

void CpuReset(CoreContext& c) {
  R800Setup(c);
  c.fetchCost = 2;
  c.reg[kA] = 0;
  c.haltLength = 0;
  c.processorFlags = kAcceptClearsRequest;
  c.iff1 = c.iff2 = 0;
  c.im = 1;
  c.nmiRequest = c.irqRequest = 0;
}

uint8_t GetRegister(const CoreContext& c, int index) { return c.reg[index & 7]; }
void SetRegister(CoreContext& c, int index, uint8_t value) { c.reg[index & 7] = value; }

uint8_t TakeHaltLength(CoreContext& c) {
  const uint8_t length = c.haltLength;
  c.haltLength = 0;
  return length;
}

void SetSp(CoreContext& c, uint16_t sp) { c.sp = sp; }
void SetPc(CoreContext& c, uint16_t pc) { c.pc = pc; }
uint16_t GetPc(const CoreContext& c) { return c.pc; }

}  // namespace z80
