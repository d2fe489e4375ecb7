// The four-byte opcode descriptor and the kinds it names.
//
// Every Z80/R800 opcode is described by {destination, source, addressing,
// operation}; the generic step in Z80Handlers.h interprets one field after the
// other (address, load, compute, store). A zero field means "none"; a zero
// operation is a plain move from source to destination, so LD needs no
// operation code of its own.
//
// The main table also serves DD and FD: the kinds HLX, HX, LX and (on the
// addressing side) MemX stand for HL/H/L/(HL) without a prefix and for
// IX/IXH/IXL/(IX+d) or IY/IYH/IYL/(IY+d) after one. Plain H, L and HL are used
// where the real chip ignores the prefix: LD H,(IX+d), EX DE,HL and the ED page.
#pragma once

#include <cstdint>

namespace z80 {

// Register kinds 1-8 follow the opcode's 3-bit register field plus one
// (field 6, the memory byte, is Mem8), so a CB opcode's register needs no table.
enum class Src : uint8_t {
  None, B, C, D, E, H, L, Mem8, A,
  BC, DE, HL, AF, SP,
  Mem16,        // word at the effective address
  Imm8, Imm16,  // fetched behind the opcode
  HLX, HX, LX,  // HL/IX/IY, H/IXH/IYH, L/IXL/IYL by prefix
  I, R,         // LD A,I / LD A,R: also set the flags
  Zero,         // OUT (C),0
  Pop,
};

enum class Dst : uint8_t {
  None, B, C, D, E, H, L, Mem8, A,
  BC, DE, HL, AF, SP,
  Mem16,
  HLX, HX, LX,
  I, R,
  Push,
  RepB,     // INIR, INDR, OTIR, OTDR: repeat while B != 0
  RepBC,    // LDIR, LDDR: repeat while BC != 0
  RepBCZ,   // CPIR, CPDR: repeat while BC != 0 and Z clear
};

enum class Addr : uint8_t {
  None,
  PortAN,  // A * 256 + n: IN A,(n), OUT (n),A
  Abs,     // nn
  BC,      // also the port of IN r,(C) and OUT (C),r
  DE,
  HL,      // plain HL (ED page)
  MemX,    // (HL), (IX+d) or (IY+d) by prefix; d goes to the address latch
};

// The eight ALU operations keep the order of opcode bits 5-3 (ADD ... CP),
// and the eight CB shifts the order of CB opcode bits 5-3 (RLC ... SRL).
enum class Op : uint8_t {
  None,
  ExAf, Exx, ExDeHl, ExSp,
  Add, Adc, Sub, Sbc, And, Xor, Or, Cp,
  Inc8, Dec8, Daa, Cpl, Neg,
  Add16, Adc16, Sbc16, Inc16, Dec16,
  Ldi, Ldd, Cpi, Cpd,
  Jp, JpCc, Jr, JrCc, Djnz, Call, CallCc, RetCc, Retn, Rst,
  Rlca, Rrca, Rla, Rra,
  Rlc, Rrc, Rl, Rr, Sla, Sra, Sll, Srl,
  Rld, Rrd,
  Bit, Res, Set,
  In,    // IN A,(n): no flags
  InC,   // IN r,(C): flags from the value
  Out, Ini, Outi, Ind, Outd,
  Ccf, Scf, Halt, Di, Ei, Im0, Im1, Im2,
  PrefixCB, PrefixDD, PrefixED, PrefixFD,
  Mulub, Muluw,
};

struct Descriptor {
  Dst dst;
  Src src;
  Addr addr;
  Op op;
};
static_assert(sizeof(Descriptor) == 4);

// Extra cycles on top of fetch, memory and I/O costs, by opcode, one section
// per decoding page, then the extras of a taken condition.
enum Section : uint8_t { kMainSection, kIndexSection, kCbSection, kIndexCbSection, kEdSection };

struct ExtraCycles {
  uint8_t section[5][256];
  uint8_t jrTaken;
  uint8_t djnzTaken;
  uint8_t callTaken;
  uint8_t jpTaken;
  uint8_t retTaken;
  uint8_t blockRepeat;
};

}  // namespace z80
