// The handlers generated from the descriptor tables, and the run that chains
// them (see the notes at the top of Z80Core.cpp for why it is built this way).
//
// Every table entry becomes one small function, instantiated from the generic
// step (address -> load -> operate -> store) over that entry's descriptor.
// The working state goes from handler to handler in argument registers, and
// each handler ends by fetching the next opcode and jumping to its handler
// through the page's table: one indirect jump per instruction (per prefix
// byte), no switch, no loop. Entries whose descriptors behave alike share one
// instantiation (see `specOf`); the descriptor tables stay the source of
// every handler.
//
// Two sets are built: Fast for flat RAM with the machine's R800 timing, where
// every cost is a constant and each handler charges its whole fixed cost at
// once; and Hooked for callbacks or any other timing, which reads the costs
// from the context.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "CoreContext.h"
#include "Z80Alu.h"
#include "Z80Tables.h"

namespace z80::handlers {

using namespace alu;

// The working state, as the handlers pass it on: the context, flat RAM (or
// null), the working PC, the cycles left of the slice with the instructions
// begun in it (see kCountBits), the page of the last memory access and the
// opcode that chose the handler. Few enough arguments to stay in registers
// on x86-64 and AArch64. PC travels in a full register that never holds more
// than 16 bits (see Step), so it indexes RAM without a zero extension.
using Handler = int64_t (*)(CoreContext* c, uint8_t* ram, uint64_t pc, int64_t left, uint32_t lastPage,
                            uint32_t opcode);

// The cycles left and the instructions begun share one register, the cycles
// above the low kCountBits bits: counting an instruction is one increment of
// a register instead of a count in the context loaded and stored again. A
// slice begins far fewer instructions than 2^kCountBits, and no sum of costs
// carries into the count.
constexpr int kCountBits = 20;
constexpr int64_t kCountMask = (int64_t{1} << kCountBits) - 1;

// The chip's Q latch: after an instruction that computed the flags it holds
// F, after any other (EI and DI, an accepted interrupt, POP AF and EX AF,AF'
// too) it is 0, a DD or FD prefix leaves it as it was, and SCF and CCF take
// bits 5 and 3 from A | (Q ^ F).
// Only that one bit is needed: it rides above the opcode in the argument the
// next handler receives, set from a constant of the handler that ends, so
// no instruction stores it.
constexpr uint32_t kQBit = 0x100;

enum class Page : uint8_t { Main, Ed, Cb, IndexCb };

// What one handler needs to know beyond its descriptor. Fields that do not
// matter for an entry keep their neutral value, so that alike entries share
// a handler.
struct Spec {
  Descriptor d;
  uint8_t opcode;   // for conditions and RST targets
  // A register operand taken at run time from the opcode bits at this shift
  // (0: bits 2-0, 3: bits 5-3), which are the index into CoreContext::reg;
  // kNoField where the descriptor's kind is used as it stands.
  uint8_t srcField;
  uint8_t dstField;
  uint8_t index;    // 0 HL, 1 IX, 2 IY, for HLX, HX, LX and MemX
  uint8_t cost;     // Fast: every fixed cycle of the opcode fetch
  bool indexCb;     // DD/FD CB: the address is in the latch
  bool writeBack;   // DD/FD CB with a register field: also written to memory
};

// The machine's R800 timing, the constants of the Fast set.
constexpr unsigned kFetchCost = 2;
constexpr unsigned kMemoryCost = 1;
constexpr unsigned kIoCost = 1;
constexpr unsigned kPageBreakCost = 1;

constexpr uint8_t kNoField = 0xFF;

constexpr bool usesOpcode(Op op) {
  return op == Op::JpCc || op == Op::JrCc || op == Op::CallCc || op == Op::RetCc || op == Op::Rst;
}

// The shift at which the opcode names this register kind, if it does: then
// entries that differ only in the register share one handler.
constexpr uint8_t fieldOf(Src kind, unsigned index, unsigned opcode) {
  if (index == 0 && kind == Src::HX) kind = Src::H;
  if (index == 0 && kind == Src::LX) kind = Src::L;
  if (kind < Src::B || kind > Src::A || kind == Src::Mem8) return kNoField;
  if (tables::srcOf(opcode & 7) == kind) return 0;
  if (tables::srcOf((opcode >> 3) & 7) == kind) return 3;
  return kNoField;
}
constexpr Src asSrc(Dst kind) {
  if (kind == Dst::HX) return Src::HX;
  if (kind == Dst::LX) return Src::LX;
  return kind >= Dst::B && kind <= Dst::A ? static_cast<Src>(kind) : Src::None;
}

constexpr bool usesIndex(const Descriptor& d) {
  return d.src == Src::HLX || d.src == Src::HX || d.src == Src::LX || d.dst == Dst::HLX ||
         d.dst == Dst::HX || d.dst == Dst::LX || d.addr == Addr::MemX || d.op == Op::PrefixCB;
}

constexpr Spec specOf(bool fast, Page page, unsigned index, unsigned opcode) {
  Spec s{};
  Section section = kMainSection;
  switch (page) {
    case Page::Main:
      s.d = kMainTable[opcode];
      section = index ? kIndexSection : kMainSection;
      break;
    case Page::Ed:
      s.d = kEdTable[opcode];
      section = kEdSection;
      break;
    case Page::Cb:
      s.d = kCbPage[opcode];
      section = kCbSection;
      break;
    case Page::IndexCb:
      s.d = kIndexCbPage[opcode];
      section = kIndexCbSection;
      s.indexCb = true;
      s.writeBack = (opcode & 7) != 6 && s.d.op != Op::Bit;
      break;
  }
  s.opcode = usesOpcode(s.d.op) ? static_cast<uint8_t>(opcode) : 0;
  s.index = usesIndex(s.d) ? static_cast<uint8_t>(index) : 0;
  s.srcField = fieldOf(s.d.src, s.index, opcode);
  s.dstField = fieldOf(asSrc(s.d.dst), s.index, opcode);
  if (s.srcField != kNoField) s.d.src = Src::B;
  if (s.dstField != kNoField) s.d.dst = Dst::B;
  s.index = usesIndex(s.d) ? s.index : 0;
  // The DD/FD CB opcode is read as an operand: no fetch cost.
  if (fast)
    s.cost = static_cast<uint8_t>((page == Page::IndexCb ? 0 : kFetchCost) + kMemoryCost +
                                  kExtraCycles.section[section][opcode]);
  return s;
}

// Whether the entry computes new flags, which loads the Q latch.
constexpr bool computesFlags(const Descriptor& d) {
  if (d.src == Src::I || d.src == Src::R) return true;  // LD A,I and LD A,R
  switch (d.op) {
    case Op::Add: case Op::Adc: case Op::Sub: case Op::Sbc: case Op::And: case Op::Xor: case Op::Or:
    case Op::Cp: case Op::Inc8: case Op::Dec8: case Op::Daa: case Op::Cpl: case Op::Neg:
    case Op::Add16: case Op::Adc16: case Op::Sbc16: case Op::Ldi: case Op::Ldd: case Op::Cpi:
    case Op::Cpd: case Op::Rlca: case Op::Rrca: case Op::Rla: case Op::Rra: case Op::Rlc:
    case Op::Rrc: case Op::Rl: case Op::Rr: case Op::Sla: case Op::Sra: case Op::Sll: case Op::Srl:
    case Op::Rld: case Op::Rrd: case Op::Bit: case Op::InC: case Op::Ini: case Op::Outi:
    case Op::Ind: case Op::Outd: case Op::Ccf: case Op::Scf: case Op::Mulub: case Op::Muluw:
      return true;
    default:
      return false;
  }
}

constexpr bool conditional(Op op) {
  return op == Op::JpCc || op == Op::JrCc || op == Op::CallCc || op == Op::RetCc || op == Op::Djnz;
}

// Whether the last memory access of an entry is always the fetch of its last
// byte: no data access, no jump, not HALT (which fetches itself again). A
// conditional jump, call or return not taken is such an entry too; the
// handler tells at run time.
constexpr bool followsOn(const Spec& s) {
  const Descriptor& d = s.d;
  if (d.src == Src::Mem8 || d.src == Src::Mem16 || d.src == Src::Pop) return false;
  if (d.dst == Dst::Mem8 || d.dst == Dst::Mem16 || d.dst == Dst::Push || d.dst == Dst::RepB ||
      d.dst == Dst::RepBC || d.dst == Dst::RepBCZ)
    return false;
  if (s.indexCb || s.writeBack) return false;
  switch (d.op) {
    case Op::ExSp: case Op::Ldi: case Op::Ldd: case Op::Cpi: case Op::Cpd:
    case Op::Jp: case Op::JpCc: case Op::Jr: case Op::JrCc: case Op::Djnz: case Op::Call:
    case Op::CallCc: case Op::RetCc: case Op::Retn: case Op::Rst:
    case Op::Ini: case Op::Ind: case Op::Outi: case Op::Outd: case Op::Halt:
      return false;
    default:
      return true;
  }
}

template <bool Fast>
struct Pages {
  static const std::array<Handler, 256> main[3];  // by index register: HL, IX, IY
  static const std::array<Handler, 256> ed;
  static const std::array<Handler, 256> cb;
  static const std::array<Handler, 256> indexCb;
};

// One handler's working state, in locals; `pass` hands it to the next handler.
template <bool Fast>
class Step {
 public:
  Step(CoreContext* c, uint8_t* ram, uint64_t pc, int64_t left, uint32_t lastPage, uint32_t opcode)
      : m_c(c),
        m_ram(ram),
        m_pc(static_cast<uint16_t>(pc)),
        m_left(left),
        m_lastPage(lastPage),
        m_opcode(static_cast<uint8_t>(opcode)),
        m_prevQ(opcode & kQBit) {
    // Every handler passes on a 16-bit PC; saying so spares the zero
    // extension before each access through it.
    if (pc > 0xFFFF) __builtin_unreachable();
  }

  template <Spec S>
  [[gnu::always_inline]] inline int64_t execute();

  // The end of an instruction: an interrupt if one is pending, then the next.
  // Next: the last access was the fetch of the byte before PC (see fetchOpcode).
  //
  // The Hooked set tests for a request after every instruction, since any
  // memory callback may raise one. The Fast set tests only where a request may
  // have become acceptable: at the start of a slice, after an I/O callback, EI
  // or RETN/RETI. There `recheck` holds the cycles left back in the context,
  // so the slice looks spent and the next instruction boundary takes the slow
  // way through `boundary`, which gives them back and then tests.
  template <bool Next = false>
  [[gnu::always_inline]] inline int64_t endInstruction() {
    if constexpr (!Fast) {
      // One load and test while no request is pending, the usual case.
      uint16_t requests;
      std::memcpy(&requests, &m_c->nmiRequest, sizeof requests);
      if (requests != 0 && acceptable()) [[unlikely]]
        return pass(&interrupt, 0);
    }
    return beginInstruction<Next>();
  }
  template <bool Next = false>
  [[gnu::always_inline]] inline int64_t beginInstruction() {
    if (spent()) [[unlikely]] {
      if constexpr (Fast) return pass(&boundary, m_q);
      return leave();
    }
    ++m_left;  // an instruction begun, see spend(); also R's count of these fetches
    const uint8_t opcode = fetchOpcode<false, Next>(kMainSection);
    return pass(Pages<Fast>::main[0][opcode], opcode | m_q);
  }
  // Hands the slice back; PC is where the next step starts.
  int64_t leave() {
    m_left += m_c->withheld;
    m_c->withheld = 0;
    m_c->recheck = 0;
    m_c->r = refresh();
    m_c->instructions += begun();
    m_c->pc = m_pc;
    m_c->lastPage = static_cast<uint8_t>(m_lastPage);
    m_c->q = m_q != 0;
    return m_left >> kCountBits;
  }
  [[gnu::noinline]] static int64_t interrupt(CoreContext* c, uint8_t* ram, uint64_t pc, int64_t left,
                                             uint32_t lastPage, uint32_t opcode) {
    Step step(c, ram, pc, left, lastPage, opcode);
    step.acceptInterrupt();
    return step.beginInstruction();
  }
  [[gnu::noinline]] static int64_t boundary(CoreContext* c, uint8_t* ram, uint64_t pc, int64_t left,
                                            uint32_t lastPage, uint32_t opcode) {
    Step step(c, ram, pc, left, lastPage, opcode);
    step.m_q = step.m_prevQ;
    if (c->recheck) {
      c->recheck = 0;
      step.m_left += c->withheld;
      c->withheld = 0;
      if (step.acceptable()) {
        step.acceptInterrupt();
        step.m_q = 0;
        // Another request goes on waiting for the end of the next instruction.
        if (step.acceptable()) step.testAfterNext();
        return step.beginInstruction();
      }
      if (!step.spent()) return step.beginInstruction();
    }
    return step.leave();
  }
  // Slice start: a request already acceptable is taken after the first instruction.
  void startSlice() {
    m_q = m_c->q ? kQBit : 0;
    if constexpr (Fast)
      if (acceptable()) testAfterNext();
  }

 private:
  [[gnu::always_inline]] inline int64_t pass(Handler next, uint32_t opcode) {
    return next(m_c, m_ram, m_pc, m_left, m_lastPage, opcode);
  }

  uint8_t& reg(int index) { return m_c->reg[RegisterSlot(index)]; }
  uint8_t& f() { return reg(kF); }
  uint8_t& a() { return reg(kA); }
  uint16_t pair(int high) const {
    return static_cast<uint16_t>(m_c->reg[RegisterSlot(high)] << 8 | m_c->reg[RegisterSlot(high + 1)]);
  }
  void setPair(int high, unsigned v) {
    m_c->reg[RegisterSlot(high)] = static_cast<uint8_t>(v >> 8);
    m_c->reg[RegisterSlot(high + 1)] = static_cast<uint8_t>(v);
  }
  template <unsigned X>
  uint8_t& hx() {
    if constexpr (X == 0)
      return reg(kH);
    else
      return m_c->ixy[X * 2 - 1];
  }
  template <unsigned X>
  uint8_t& lx() {
    if constexpr (X == 0)
      return reg(kL);
    else
      return m_c->ixy[X * 2 - 2];
  }
  template <unsigned X>
  uint16_t hlx() {
    return static_cast<uint16_t>(hx<X>() << 8 | lx<X>());
  }
  template <unsigned X>
  void setHlx(unsigned v) {
    hx<X>() = static_cast<uint8_t>(v >> 8);
    lx<X>() = static_cast<uint8_t>(v);
  }

  unsigned memoryCost() const {
    if constexpr (Fast)
      return kMemoryCost;
    else
      return m_c->memoryCost;
  }
  unsigned ioCost() const {
    if constexpr (Fast)
      return kIoCost;
    else
      return m_c->ioCost;
  }
  const ExtraCycles& extra() const {
    if constexpr (Fast)
      return kExtraCycles;
    else
      return *m_c->extra;
  }
  unsigned pageBreakCost() const {
    if constexpr (Fast)
      return kPageBreakCost;
    else
      return m_c->pageBreakCost;
  }
  // The page-break penalty; the access's own cost is charged by the caller.
  void pageCheck(uint16_t address) {
    const unsigned page = address >> 8;
    if (page != m_lastPage) [[unlikely]] {
      spend(pageBreakCost());
      m_lastPage = page;
    }
  }
  void charge(uint16_t address) {
    spend(memoryCost());
    pageCheck(address);
  }
  uint8_t peek(uint16_t address) {
    if (Fast || m_ram) return m_ram[address];
    return m_c->memoryRead(m_c->user, address);
  }
  uint8_t read(uint16_t address) {
    charge(address);
    return peek(address);
  }
  void poke(uint16_t address, uint8_t value) {
    if (Fast || m_ram)
      m_ram[address] = value;
    else
      m_c->memoryWrite(m_c->user, address, value);
  }
  void write(uint16_t address, uint8_t value) {
    charge(address);
    poke(address, value);
  }
  // An access to the byte next to the last one accessed breaks the page only
  // when it crosses into another page: one test instead of a comparison.
  void chargeNext(uint16_t address, bool crossed) {
    spend(memoryCost());
    pageStep(address, crossed);
  }
  void pageStep(uint16_t address, bool crossed) {
    if (crossed) [[unlikely]] {
      spend(pageBreakCost());
      m_lastPage = address >> 8;
    }
  }
  // Flat RAM on a little-endian host holds a word within one page as the
  // host does: one access instead of two, and one page test.
  static constexpr bool kWordAccess = Fast && std::endian::native == std::endian::little;
  static bool inOnePage(uint16_t first) { return kWordAccess && ((first + 1) & 0xFF) != 0; }
  // Both bytes of such a word: the second is in the page of the first.
  void chargeWord(uint16_t first) {
    charge(first);
    spend(memoryCost());
  }
  uint16_t loadWord(uint16_t address) const {
    uint16_t value;
    std::memcpy(&value, m_ram + address, sizeof value);
    return value;
  }
  void storeWord(uint16_t address, unsigned value) {
    const auto word = static_cast<uint16_t>(value);
    std::memcpy(m_ram + address, &word, sizeof word);
  }
  uint16_t readWord(uint16_t address) {
    if (inOnePage(address)) [[likely]] {
      chargeWord(address);
      return loadWord(address);
    }
    const uint8_t low = read(address);
    const auto high = static_cast<uint16_t>(address + 1);
    chargeNext(high, (high & 0xFF) == 0);
    return static_cast<uint16_t>(low | peek(high) << 8);
  }
  void writeWord(uint16_t address, unsigned value) {
    if (inOnePage(address)) [[likely]] {
      chargeWord(address);
      storeWord(address, value);
      return;
    }
    write(address, static_cast<uint8_t>(value));
    const auto high = static_cast<uint16_t>(address + 1);
    chargeNext(high, (high & 0xFF) == 0);
    poke(high, static_cast<uint8_t>(value >> 8));
  }
  // Every operand byte follows the opcode or the operand byte before it.
  uint8_t fetch() {
    chargeNext(m_pc, (m_pc & 0xFF) == 0);
    return peek(m_pc++);
  }
  uint16_t fetchWord() {
    if constexpr (kWordAccess) {
      // Neither byte is the first of a page.
      if (((m_pc + 1) & 0xFE) != 0) [[likely]] {
        spend(2 * memoryCost());
        const uint16_t word = loadWord(m_pc);
        m_pc = static_cast<uint16_t>(m_pc + 2);
        return word;
      }
    }
    const uint8_t low = fetch();
    return static_cast<uint16_t>(low | fetch() << 8);
  }
  // SP in a local: a store to RAM may alias the context.
  void push(unsigned value) {
    const uint16_t sp = m_c->sp;
    m_c->sp = static_cast<uint16_t>(sp - 2);
    const auto high = static_cast<uint16_t>(sp - 1);
    const auto low = static_cast<uint16_t>(sp - 2);
    if (inOnePage(low)) [[likely]] {
      chargeWord(low);
      storeWord(low, value);
      return;
    }
    write(high, static_cast<uint8_t>(value >> 8));
    chargeNext(low, (high & 0xFF) == 0);
    poke(low, static_cast<uint8_t>(value));
  }
  uint16_t pop() {
    const uint16_t sp = m_c->sp;
    m_c->sp = static_cast<uint16_t>(sp + 2);
    return readWord(sp);
  }
  // A device may raise a request in its callback.
  uint8_t input(uint16_t port) {
    spend(ioCost());
    const uint8_t value = m_c->ioRead(m_c->user, port);
    testNext();
    return value;
  }
  void output(uint16_t port, uint8_t value) {
    spend(ioCost());
    m_c->ioWrite(m_c->user, port, value);
    testNext();
  }

  bool acceptable() const { return m_c->nmiRequest || (m_c->irqRequest && m_c->iff1); }
  // The next boundary tests for a request (Fast set, see endInstruction).
  void testNext() {
    if constexpr (Fast) {
      if (!spent()) {
        m_c->withheld += m_left & ~kCountMask;
        m_left &= kCountMask;
      }
      m_c->recheck = 1;
    }
  }
  // The boundary after the next instruction tests for a request: one cycle
  // stays to run it. With nothing left the slice ends first and the next one
  // starts with the test.
  void testAfterNext() {
    if (spent()) return;
    m_c->withheld += (m_left & ~kCountMask) - (int64_t{1} << kCountBits);
    m_left = (m_left & kCountMask) | (int64_t{1} << kCountBits);
    m_c->recheck = 1;
  }
  void spend(int64_t cycles) { m_left -= cycles * (int64_t{1} << kCountBits); }
  bool spent() const { return m_left < (int64_t{1} << kCountBits); }
  uint32_t begun() const { return static_cast<uint32_t>(m_left & kCountMask); }

  // R: while a slice runs, the context holds R minus the instructions begun,
  // so that the first fetch of an instruction needs no count of its own.
  uint8_t refresh() const { return static_cast<uint8_t>(m_c->r + begun()); }
  void setRefresh(uint8_t value) { m_c->r = static_cast<uint8_t>(value - begun()); }

  // An opcode fetch: R (unless it is an instruction's first, see refresh),
  // and in the Hooked set its costs; the Fast set's handler charges them as
  // one constant. Next: the last access was the fetch of the byte before, so
  // only a step into the next page breaks it (a prefix's opcode, or the end
  // of an instruction that touched no memory and did not jump).
  template <bool CountR = true, bool Next = true>
  uint8_t fetchOpcode(Section section) {
    if constexpr (CountR) ++m_c->r;
    if constexpr (Fast) {
      if constexpr (Next)
        pageStep(m_pc, (m_pc & 0xFF) == 0);
      else
        pageCheck(m_pc);
      return m_ram[m_pc++];
    } else {
      spend(m_c->fetchCost);
      uint8_t opcode;
      if constexpr (Next) {
        chargeNext(m_pc, (m_pc & 0xFF) == 0);
        opcode = peek(m_pc++);
      } else {
        opcode = read(m_pc++);
      }
      spend(extra().section[section][opcode]);
      return opcode;
    }
  }
  // Goes on with the next opcode from the given main page (after DD, FD, EI,
  // DI) within the same step, or ends the step at it (see Z80Core.cpp).
  [[gnu::always_inline]] inline int64_t continueMain(unsigned index) {
    if (spent() && ((m_left + m_c->withheld) >> kCountBits) <= 0) {
      const uint8_t next = peek(m_pc);
      if (next == 0xDD || next == 0xFD || next == 0xFB || next == 0xF3) return leave();
    }
    const uint8_t opcode = fetchOpcode(index ? kIndexSection : kMainSection);
    return pass(Pages<Fast>::main[index][opcode], opcode | m_q);
  }
  // The CB page. After DD/FD the displacement comes first and the opcode is
  // read as an operand (no R increment).
  template <unsigned X>
  [[gnu::always_inline]] inline int64_t cbPage() {
    if constexpr (X != 0) {
      const uint16_t address = static_cast<uint16_t>(hlx<X>() + static_cast<int8_t>(fetch()));
      m_c->latch = address;
      uint8_t opcode = 0;
      if constexpr (Fast) {
        pageStep(m_pc, (m_pc & 0xFF) == 0);
        opcode = m_ram[m_pc++];
      } else {
        opcode = fetch();
        spend(extra().section[kIndexCbSection][opcode]);
      }
      return pass(Pages<Fast>::indexCb[opcode], opcode);
    } else {
      const uint8_t opcode = fetchOpcode(kCbSection);
      return pass(Pages<Fast>::cb[opcode], opcode);
    }
  }

  template <Spec S>
  [[gnu::always_inline]] inline void address();
  template <Spec S>
  [[gnu::always_inline]] inline void load();
  template <Spec S>
  [[gnu::always_inline]] inline void operate();
  template <Spec S>
  [[gnu::always_inline]] inline void store();
  // A repeating LDxR or CPxR shows bits 13 and 11 of PC, back on the ED
  // byte, in bits 5 and 3: the chip computes PC - 2 through the flags' path.
  void repeatFlags() {
    f() = static_cast<uint8_t>((f() & ~(kFlagY | kFlagX)) | ((m_pc >> 8) & (kFlagY | kFlagX)));
  }
  // A repeating INxR or OTxR also changes H and P/V again (measured on real
  // chips): with the carry set, H tells whether B - 1 (value bit 7 set) or
  // B + 1 borrows or carries out of its low nibble, and P/V is inverted when
  // bits 2-0 of that B - 1 or B + 1 (of B itself, without the carry) have odd
  // parity. B is the decremented counter.
  void ioRepeatFlags(uint8_t value) {
    repeatFlags();
    const uint8_t b = reg(kB);
    unsigned toward = b;
    uint8_t half = 0;
    if (f() & kFlagC) {
      const bool down = value & 0x80;
      toward = down ? b - 1 : b + 1;
      half = (b & 0x0F) == (down ? 0x00 : 0x0F) ? kFlagH : 0;
    }
    f() = static_cast<uint8_t>(((f() & ~kFlagH) | half) ^ (flagsOf(toward & 7) & kFlagP) ^ kFlagP);
  }
  void blockFlags(uint8_t value, unsigned k) {
    const unsigned sum = value + k;
    const uint8_t b = reg(kB);
    f() = static_cast<uint8_t>((flagsOf(b) & kSZYX) | ((value >> 6) & kFlagN) |
                               (sum > 0xFF ? (kFlagH | kFlagC) : 0) |
                               (flagsOf((sum & 7) ^ b) & kFlagP));
  }
  // Back to the ED byte, as the chip does: an ignored DD or FD before it
  // is not run again.
  void repeat() {
    m_pc = static_cast<uint16_t>(m_pc - 2);
    spend(extra().blockRepeat);
  }
  void acceptInterrupt();

  CoreContext* const m_c;
  uint8_t* const m_ram;
  uint16_t m_pc;
  int64_t m_left;
  uint32_t m_lastPage;
  const uint8_t m_opcode;
  const uint32_t m_prevQ;  // kQBit: the instruction before computed the flags
  uint32_t m_q = 0;        // kQBit when this one does, passed on to the next
  bool m_taken = false;  // a conditional jump, call or return went elsewhere
  uint32_t m_operand = 0;
  uint32_t m_address = 0;
};

template <bool Fast>
template <Spec S>
int64_t Step<Fast>::execute() {
  constexpr Op op = S.d.op;
  if constexpr (Fast) spend(S.cost);
  if constexpr (op == Op::PrefixCB) {
    return cbPage<S.index>();
  } else if constexpr (op == Op::PrefixDD || op == Op::PrefixFD) {
    m_q = m_prevQ;  // the prefix leaves Q to the instruction it prefixes
    return continueMain(op == Op::PrefixDD ? 1 : 2);
  } else if constexpr (op == Op::PrefixED) {
    const uint8_t opcode = fetchOpcode(kEdSection);
    return pass(Pages<Fast>::ed[opcode], opcode);
  } else if constexpr (op == Op::Di || op == Op::Ei) {
    m_c->iff1 = m_c->iff2 = op == Op::Ei;
    if constexpr (op == Op::Ei) testNext();
    return continueMain(0);
  } else {
    if constexpr (S.indexCb) m_address = m_c->latch;
    address<S>();
    load<S>();
    operate<S>();
    store<S>();
    if constexpr (S.writeBack) write(static_cast<uint16_t>(m_address), static_cast<uint8_t>(m_operand));
    m_q = computesFlags(S.d) ? kQBit : 0;
    if constexpr (conditional(op)) {
      if (m_taken) return endInstruction<false>();
      return endInstruction<true>();
    }
    return endInstruction<followsOn(S)>();
  }
}

template <bool Fast>
template <Spec S>
void Step<Fast>::address() {
  constexpr unsigned X = S.index;
  if constexpr (S.d.addr == Addr::PortAN) {
    m_address = static_cast<uint32_t>(a() << 8 | fetch());
  } else if constexpr (S.d.addr == Addr::Abs) {
    m_address = fetchWord();
  } else if constexpr (S.d.addr == Addr::BC) {
    m_address = pair(kB);
  } else if constexpr (S.d.addr == Addr::DE) {
    m_address = pair(kD);
  } else if constexpr (S.d.addr == Addr::HL) {
    m_address = pair(kH);
  } else if constexpr (S.d.addr == Addr::MemX) {
    if constexpr (X != 0) {
      m_address = static_cast<uint16_t>(hlx<X>() + static_cast<int8_t>(fetch()));
      m_c->latch = static_cast<uint16_t>(m_address);
    } else {
      m_address = hlx<X>();
    }
  }
}

template <bool Fast>
template <Spec S>
void Step<Fast>::load() {
  constexpr unsigned X = S.index;
  if constexpr (S.srcField != kNoField) {
    m_operand = reg((m_opcode >> S.srcField) & 7);
  } else if constexpr (S.d.src == Src::B) {
    m_operand = reg(kB);
  } else if constexpr (S.d.src == Src::C) {
    m_operand = reg(kC);
  } else if constexpr (S.d.src == Src::D) {
    m_operand = reg(kD);
  } else if constexpr (S.d.src == Src::E) {
    m_operand = reg(kE);
  } else if constexpr (S.d.src == Src::H) {
    m_operand = reg(kH);
  } else if constexpr (S.d.src == Src::L) {
    m_operand = reg(kL);
  } else if constexpr (S.d.src == Src::Mem8) {
    m_operand = read(static_cast<uint16_t>(m_address));
  } else if constexpr (S.d.src == Src::A) {
    m_operand = a();
  } else if constexpr (S.d.src == Src::BC) {
    m_operand = pair(kB);
  } else if constexpr (S.d.src == Src::DE) {
    m_operand = pair(kD);
  } else if constexpr (S.d.src == Src::HL) {
    m_operand = pair(kH);
  } else if constexpr (S.d.src == Src::AF) {
    m_operand = static_cast<uint32_t>(a() << 8 | f());
  } else if constexpr (S.d.src == Src::SP) {
    m_operand = m_c->sp;
  } else if constexpr (S.d.src == Src::Mem16) {
    m_operand = readWord(static_cast<uint16_t>(m_address));
  } else if constexpr (S.d.src == Src::Imm8) {
    m_operand = fetch();
  } else if constexpr (S.d.src == Src::Imm16) {
    m_operand = fetchWord();
  } else if constexpr (S.d.src == Src::HLX) {
    m_operand = hlx<X>();
  } else if constexpr (S.d.src == Src::HX) {
    m_operand = hx<X>();
  } else if constexpr (S.d.src == Src::LX) {
    m_operand = lx<X>();
  } else if constexpr (S.d.src == Src::I || S.d.src == Src::R) {
    m_operand = S.d.src == Src::I ? m_c->i : static_cast<uint8_t>((m_c->r7 & 0x80) | (refresh() & 0x7F));
    f() = static_cast<uint8_t>((flagsOf(m_operand) & kSZYX) | (m_c->iff2 ? kFlagP : 0) |
                               (f() & kFlagC));
  } else if constexpr (S.d.src == Src::Zero) {
    m_operand = 0;
  } else if constexpr (S.d.src == Src::Pop) {
    m_operand = pop();
  }
}

template <bool Fast>
template <Spec S>
void Step<Fast>::store() {
  constexpr unsigned X = S.index;
  const auto byte = static_cast<uint8_t>(m_operand);
  if constexpr (S.dstField != kNoField) {
    reg((m_opcode >> S.dstField) & 7) = byte;
  } else if constexpr (S.d.dst == Dst::B) {
    reg(kB) = byte;
  } else if constexpr (S.d.dst == Dst::C) {
    reg(kC) = byte;
  } else if constexpr (S.d.dst == Dst::D) {
    reg(kD) = byte;
  } else if constexpr (S.d.dst == Dst::E) {
    reg(kE) = byte;
  } else if constexpr (S.d.dst == Dst::H) {
    reg(kH) = byte;
  } else if constexpr (S.d.dst == Dst::L) {
    reg(kL) = byte;
  } else if constexpr (S.d.dst == Dst::Mem8) {
    write(static_cast<uint16_t>(m_address), byte);
  } else if constexpr (S.d.dst == Dst::A) {
    a() = byte;
  } else if constexpr (S.d.dst == Dst::BC) {
    setPair(kB, m_operand);
  } else if constexpr (S.d.dst == Dst::DE) {
    setPair(kD, m_operand);
  } else if constexpr (S.d.dst == Dst::HL) {
    setPair(kH, m_operand);
  } else if constexpr (S.d.dst == Dst::AF) {
    a() = static_cast<uint8_t>(m_operand >> 8);
    f() = byte;
  } else if constexpr (S.d.dst == Dst::SP) {
    m_c->sp = static_cast<uint16_t>(m_operand);
  } else if constexpr (S.d.dst == Dst::Mem16) {
    writeWord(static_cast<uint16_t>(m_address), m_operand);
  } else if constexpr (S.d.dst == Dst::HLX) {
    setHlx<X>(m_operand);
  } else if constexpr (S.d.dst == Dst::HX) {
    hx<X>() = byte;
  } else if constexpr (S.d.dst == Dst::LX) {
    lx<X>() = byte;
  } else if constexpr (S.d.dst == Dst::I) {
    m_c->i = byte;
  } else if constexpr (S.d.dst == Dst::R) {
    setRefresh(byte);
    m_c->r7 = byte & 0x80;
  } else if constexpr (S.d.dst == Dst::Push) {
    push(m_operand);
  } else if constexpr (S.d.dst == Dst::RepB) {
    if (reg(kB) != 0) {
      repeat();
      ioRepeatFlags(byte);
    }
  } else if constexpr (S.d.dst == Dst::RepBC) {
    if (pair(kB) != 0) {
      repeat();
      repeatFlags();
    }
  } else if constexpr (S.d.dst == Dst::RepBCZ) {
    if (pair(kB) != 0 && !(f() & kFlagZ)) {
      repeat();
      repeatFlags();
    }
  }
}

template <bool Fast>
template <Spec S>
void Step<Fast>::operate() {
  constexpr Op op = S.d.op;
  constexpr unsigned X = S.index;
  constexpr unsigned opcode = S.opcode;
  const auto apply = [this](ByteResult r) {
    a() = r.value;
    f() = r.flags;
  };
  const auto into = [this](ByteResult r) {
    m_operand = r.value;
    f() = r.flags;
  };
  const unsigned carry = f() & kFlagC;
  // None (a plain move), the prefixes and EI/DI compute nothing here.
  if constexpr (op == Op::ExAf) {
    const uint16_t af = static_cast<uint16_t>(a() << 8 | f());
    a() = static_cast<uint8_t>(m_c->af2 >> 8);
    f() = static_cast<uint8_t>(m_c->af2);
    m_c->af2 = af;
  } else if constexpr (op == Op::Exx) {
    const uint16_t bc = pair(kB), de = pair(kD), hl = pair(kH);
    setPair(kB, m_c->bc2);
    setPair(kD, m_c->de2);
    setPair(kH, m_c->hl2);
    m_c->bc2 = bc;
    m_c->de2 = de;
    m_c->hl2 = hl;
  } else if constexpr (op == Op::ExDeHl) {
    const uint16_t de = pair(kD);
    setPair(kD, pair(kH));
    setPair(kH, de);
  } else if constexpr (op == Op::ExSp) {
    const uint16_t top = readWord(m_c->sp);
    writeWord(m_c->sp, m_operand);
    m_operand = top;
  } else if constexpr (op == Op::Add) {
    apply(add8(a(), m_operand, 0));
  } else if constexpr (op == Op::Adc) {
    apply(add8(a(), m_operand, carry));
  } else if constexpr (op == Op::Sub) {
    apply(sub8(a(), m_operand, 0));
  } else if constexpr (op == Op::Sbc) {
    apply(sub8(a(), m_operand, carry));
  } else if constexpr (op == Op::And) {
    apply(and8(a(), m_operand));
  } else if constexpr (op == Op::Xor) {
    apply(xor8(a(), m_operand));
  } else if constexpr (op == Op::Or) {
    apply(or8(a(), m_operand));
  } else if constexpr (op == Op::Cp) {
    f() = cp8(a(), m_operand);
  } else if constexpr (op == Op::Inc8) {
    into(inc8(m_operand & 0xFF, f()));
  } else if constexpr (op == Op::Dec8) {
    into(dec8(m_operand & 0xFF, f()));
  } else if constexpr (op == Op::Daa) {
    apply(daa(a(), f()));
  } else if constexpr (op == Op::Cpl) {
    a() = static_cast<uint8_t>(~a());
    f() = static_cast<uint8_t>((f() & (kFlagS | kFlagZ | kFlagP | kFlagC)) |
                               (flagsOf(a()) & (kFlagY | kFlagX | kFlagH | kFlagN)));
  } else if constexpr (op == Op::Neg) {
    apply(sub8(0, a(), 0));
  } else if constexpr (op == Op::Add16) {
    const WordResult r = add16(hlx<X>(), m_operand, f());
    m_operand = r.value;
    f() = r.flags;
  } else if constexpr (op == Op::Adc16 || op == Op::Sbc16) {
    const WordResult r = op == Op::Adc16 ? adc16(pair(kH), m_operand, carry)
                                         : sbc16(pair(kH), m_operand, carry);
    m_operand = r.value;
    f() = r.flags;
  } else if constexpr (op == Op::Inc16) {
    m_operand = (m_operand + 1) & 0xFFFF;
  } else if constexpr (op == Op::Dec16) {
    m_operand = (m_operand - 1) & 0xFFFF;
  } else if constexpr (op == Op::Ldi || op == Op::Ldd) {
    constexpr int step = op == Op::Ldi ? 1 : -1;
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
  } else if constexpr (op == Op::Cpi || op == Op::Cpd) {
    const uint16_t hl = pair(kH);
    const uint8_t value = read(hl);
    setPair(kH, static_cast<uint16_t>(hl + (op == Op::Cpi ? 1 : -1)));
    const uint16_t bc = static_cast<uint16_t>(pair(kB) - 1);
    setPair(kB, bc);
    const ByteResult r = sub8(a(), value, 0);
    const unsigned n = r.value - ((r.flags & kFlagH) ? 1 : 0);
    f() = static_cast<uint8_t>((r.flags & (kFlagS | kFlagZ | kFlagH)) | kFlagN | (f() & kFlagC) |
                               (bc ? kFlagP : 0) | (n & kFlagX) | ((n << 4) & kFlagY));
  } else if constexpr (op == Op::Jp) {
    m_pc = static_cast<uint16_t>(m_operand);
  } else if constexpr (op == Op::JpCc) {
    m_taken = condition((opcode >> 3) & 7, f());
    if (m_taken) {
      m_pc = static_cast<uint16_t>(m_operand);
      spend(extra().jpTaken);
    }
  } else if constexpr (op == Op::Jr) {
    m_pc = static_cast<uint16_t>(m_pc + static_cast<int8_t>(m_operand));
  } else if constexpr (op == Op::JrCc) {
    m_taken = condition((opcode >> 3) & 3, f());
    if (m_taken) {
      m_pc = static_cast<uint16_t>(m_pc + static_cast<int8_t>(m_operand));
      spend(extra().jrTaken);
    }
  } else if constexpr (op == Op::Djnz) {
    m_taken = --reg(kB) != 0;
    if (m_taken) {
      m_pc = static_cast<uint16_t>(m_pc + static_cast<int8_t>(m_operand));
      spend(extra().djnzTaken);
    }
  } else if constexpr (op == Op::Call) {
    push(m_pc);
    m_pc = static_cast<uint16_t>(m_operand);
  } else if constexpr (op == Op::CallCc) {
    m_taken = condition((opcode >> 3) & 7, f());
    if (m_taken) {
      push(m_pc);
      m_pc = static_cast<uint16_t>(m_operand);
      spend(extra().callTaken);
    }
  } else if constexpr (op == Op::RetCc) {
    m_taken = condition((opcode >> 3) & 7, f());
    if (m_taken) {
      m_pc = pop();
      spend(extra().retTaken);
    }
  } else if constexpr (op == Op::Retn) {
    m_c->iff1 = m_c->iff2;
    testNext();
    m_pc = static_cast<uint16_t>(m_operand);
  } else if constexpr (op == Op::Rst) {
    push(m_pc);
    m_pc = opcode & 0x38;
  } else if constexpr (op == Op::Rlca) {
    apply(rotateA((a() << 1 | a() >> 7) & 0xFF, a() >> 7, f()));
  } else if constexpr (op == Op::Rrca) {
    apply(rotateA((a() >> 1 | a() << 7) & 0xFF, a() & 1, f()));
  } else if constexpr (op == Op::Rla) {
    apply(rotateA((a() << 1 | carry) & 0xFF, a() >> 7, f()));
  } else if constexpr (op == Op::Rra) {
    apply(rotateA(a() >> 1 | carry << 7, a() & 1, f()));
  } else if constexpr (op >= Op::Rlc && op <= Op::Srl) {
    into(shift(static_cast<int>(op) - static_cast<int>(Op::Rlc), m_operand & 0xFF, f()));
  } else if constexpr (op == Op::Rld || op == Op::Rrd) {
    const unsigned mem = m_operand & 0xFF;
    const unsigned acc = a();
    if (op == Op::Rld) {
      m_operand = ((mem << 4) | (acc & 0x0F)) & 0xFF;
      a() = static_cast<uint8_t>((acc & 0xF0) | (mem >> 4));
    } else {
      m_operand = ((acc << 4) | (mem >> 4)) & 0xFF;
      a() = static_cast<uint8_t>((acc & 0xF0) | (mem & 0x0F));
    }
    f() = static_cast<uint8_t>((flagsOf(a()) & kSZYXP) | (f() & kFlagC));
  } else if constexpr (op == Op::Bit) {
    // Register forms show the masked value in bits 5 and 3; memory forms the
    // high byte of the address latch.
    const unsigned masked = m_operand & (1u << ((m_opcode >> 3) & 7));
    const unsigned yx = S.d.src == Src::Mem8 ? (m_c->latch >> 8) : masked;
    f() = static_cast<uint8_t>((f() & kFlagC) | kFlagH | (masked ? (masked & kFlagS) : (kFlagZ | kFlagP)) |
                               (yx & (kFlagY | kFlagX)));
  } else if constexpr (op == Op::Res) {
    m_operand &= ~(1u << ((m_opcode >> 3) & 7));
  } else if constexpr (op == Op::Set) {
    m_operand |= 1u << ((m_opcode >> 3) & 7);
  } else if constexpr (op == Op::In) {
    m_operand = input(static_cast<uint16_t>(m_address));
  } else if constexpr (op == Op::InC) {
    m_operand = input(static_cast<uint16_t>(m_address));
    f() = static_cast<uint8_t>((flagsOf(m_operand) & kSZYXP) | carry);
  } else if constexpr (op == Op::Out) {
    output(static_cast<uint16_t>(m_address), static_cast<uint8_t>(m_operand));
  } else if constexpr (op == Op::Ini || op == Op::Ind) {
    constexpr int step = op == Op::Ini ? 1 : -1;
    const uint8_t value = input(pair(kB));
    const uint16_t hl = pair(kH);
    write(hl, value);
    setPair(kH, static_cast<uint16_t>(hl + step));
    --reg(kB);
    blockFlags(value, (reg(kC) + step) & 0xFF);
    m_operand = value;  // for the flags of a repeat
  } else if constexpr (op == Op::Outi || op == Op::Outd) {
    constexpr int step = op == Op::Outi ? 1 : -1;
    const uint16_t hl = pair(kH);
    const uint8_t value = read(hl);
    --reg(kB);
    output(pair(kB), value);
    setPair(kH, static_cast<uint16_t>(hl + step));
    blockFlags(value, reg(kL));
    m_operand = value;  // for the flags of a repeat
  } else if constexpr (op == Op::Ccf || op == Op::Scf) {
    // Bits 5 and 3 from A | (Q ^ F): Q is F or 0 (see kQBit).
    const unsigned yx = (a() | (m_prevQ ? 0u : f())) & (kFlagY | kFlagX);
    const unsigned kept = f() & (kFlagS | kFlagZ | kFlagP);
    f() = static_cast<uint8_t>(op == Op::Scf ? kept | kFlagC | yx : kept | (carry ? kFlagH : kFlagC) | yx);
  } else if constexpr (op == Op::Halt) {
    m_c->haltLength = 1;
    --m_pc;
  } else if constexpr (op == Op::Im0) {
    m_c->im = 0;
  } else if constexpr (op == Op::Im1) {
    m_c->im = 1;
  } else if constexpr (op == Op::Im2) {
    m_c->im = 2;
  } else if constexpr (op == Op::Mulub) {
    const unsigned product = a() * (m_operand & 0xFF);
    setPair(kH, product);
    f() = static_cast<uint8_t>((f() & (kFlagH | kFlagP)) | (product == 0 ? kFlagZ : 0) |
                               (product > 0xFF ? kFlagC : 0));
  } else if constexpr (op == Op::Muluw) {
    const uint32_t product = static_cast<uint32_t>(pair(kH)) * (m_operand & 0xFFFF);
    setPair(kD, product >> 16);
    setPair(kH, product & 0xFFFF);
    f() = static_cast<uint8_t>((f() & (kFlagH | kFlagP)) | (product == 0 ? kFlagZ : 0) |
                               (product > 0xFFFF ? kFlagC : 0));
  }
}

template <bool Fast>
void Step<Fast>::acceptInterrupt() {
  const uint16_t resume = static_cast<uint16_t>(m_pc + m_c->haltLength);
  m_c->haltLength = 0;
  const unsigned fixed = [this] {
    if constexpr (Fast)
      return kFetchCost + kMemoryCost + kExtraCycles.section[kMainSection][0xFF];
    else
      return m_c->fetchCost + m_c->memoryCost + m_c->extra->section[kMainSection][0xFF];
  }();
  if (m_c->nmiRequest) {
    m_c->nmiRequest &= ~1;
    m_c->iff2 = m_c->iff1;
    m_c->iff1 = 0;
    push(resume);
    m_pc = 0x0066;
    ++m_c->r;
    spend(fixed);
    return;
  }
  m_c->iff1 = m_c->iff2 = 0;
  if (m_c->processorFlags & kAcceptClearsRequest) m_c->irqRequest &= ~1;
  push(resume);
  switch (m_c->im) {
    case 0: {
      // Only an RST can come from the data bus here; anything else counts as RST 38h.
      const uint8_t data = m_c->acknowledge(m_c->user);
      m_pc = (data & 0xC7) == 0xC7 ? (data & 0x38) : 0x38;
      spend(2);
      return;
    }
    case 1: m_pc = 0x0038; break;
    default: {
      const uint8_t data = m_c->acknowledge(m_c->user);
      m_pc = readWord(static_cast<uint16_t>(m_c->i << 8 | data));
      break;
    }
  }
  ++m_c->r;
  spend(fixed + 2);
}

template <bool Fast, Spec S>
int64_t handler(CoreContext* c, uint8_t* ram, uint64_t pc, int64_t left, uint32_t lastPage,
                uint32_t opcode) {
  return Step<Fast>(c, ram, pc, left, lastPage, opcode).template execute<S>();
}

template <bool Fast, Page P, unsigned X, std::size_t... I>
constexpr std::array<Handler, 256> page(std::index_sequence<I...>) {
  return {&handler<Fast, specOf(Fast, P, X, I)>...};
}
template <bool Fast, Page P, unsigned X = 0>
constexpr std::array<Handler, 256> page() {
  return page<Fast, P, X>(std::make_index_sequence<256>());
}

template <bool Fast>
const std::array<Handler, 256> Pages<Fast>::main[3] = {
    page<Fast, Page::Main, 0>(), page<Fast, Page::Main, 1>(), page<Fast, Page::Main, 2>()};
template <bool Fast>
const std::array<Handler, 256> Pages<Fast>::ed = page<Fast, Page::Ed>();
template <bool Fast>
const std::array<Handler, 256> Pages<Fast>::cb = page<Fast, Page::Cb>();
template <bool Fast>
const std::array<Handler, 256> Pages<Fast>::indexCb = page<Fast, Page::IndexCb>();

// Runs whole instructions until the slice is spent; returns the cycles left,
// zero or below. Instantiated in Z80RunFast.cpp and Z80RunHooked.cpp.
template <bool Fast>
int64_t runSlice(CoreContext& c, int64_t slice) {
  Step<Fast> step(&c, c.memory, c.pc, slice * (int64_t{1} << kCountBits), c.lastPage, 0);
  step.startSlice();
  return step.beginInstruction();
}
extern template int64_t runSlice<true>(CoreContext& c, int64_t slice);
extern template int64_t runSlice<false>(CoreContext& c, int64_t slice);

}  // namespace z80::handlers
