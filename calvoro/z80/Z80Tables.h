// The data that drives the core: the main, ED and CB descriptor tables, the
// extra-cycle table and the 512-entry flag table, all built at compile time.
//
// Legend of a table line:  d(destination, source, addressing, operation)
//   registers B C D E H L A, pairs BC DE HL AF SP; HLX/HX/LX: HL/H/L or the
//   index register (half) that a DD/FD prefix selects; Mem8/Mem16: the byte or
//   word at the effective address; Imm8/Imm16: fetched behind the opcode;
//   MemX: (HL), or (IX+d)/(IY+d) after a prefix; PortAN: A*256+n.
// The ED page is zero wherever the chip has no instruction (those codes,
// ED FE among them, do nothing beyond fetch and cycles). The CB page has no
// descriptors of its own: 32 operations indexed by opcode bits 7-3, from which
// the CB and DD/FD CB descriptors are derived (register from bits 2-0).
//
// R800 timing: a step costs the fetch cost per opcode byte, the memory cost
// per memory access (+1 when the access leaves the page of the last one), the
// I/O cost per port access, and the extras of ExtraCycles below.
#pragma once

#include <array>

#include "Descriptor.h"

namespace z80 {

namespace tables {

constexpr Descriptor d(Dst dst, Src src = Src::None, Addr addr = Addr::None, Op op = Op::None) {
  return {dst, src, addr, op};
}
constexpr Descriptor op(Op o, Src src = Src::None, Addr addr = Addr::None) {
  return {Dst::None, src, addr, o};
}

// Register field (opcode bits) to kind; 6 is the memory byte.
constexpr Src srcOf(int field) { return static_cast<Src>(1 + field); }
constexpr Dst dstOf(int field) { return static_cast<Dst>(1 + field); }

// Inside an instruction without a memory operand, H and L follow the prefix.
constexpr Src indexedSrc(int field) {
  return field == 4 ? Src::HX : field == 5 ? Src::LX : srcOf(field);
}
constexpr Dst indexedDst(int field) {
  return field == 4 ? Dst::HX : field == 5 ? Dst::LX : dstOf(field);
}

constexpr std::array<Descriptor, 256> buildMain() {
  using enum Op;
  std::array<Descriptor, 256> t{};
  constexpr Addr M = Addr::MemX;
  t[0x00] = {};                                        // NOP
  t[0x01] = d(Dst::BC, Src::Imm16);                    // LD BC,nn
  t[0x02] = d(Dst::Mem8, Src::A, Addr::BC);            // LD (BC),A
  t[0x03] = d(Dst::BC, Src::BC, Addr::None, Inc16);    // INC BC
  t[0x04] = d(Dst::B, Src::B, Addr::None, Inc8);       // INC B
  t[0x05] = d(Dst::B, Src::B, Addr::None, Dec8);       // DEC B
  t[0x06] = d(Dst::B, Src::Imm8);                      // LD B,n
  t[0x07] = op(Rlca);                                  // RLCA
  t[0x08] = op(ExAf);                                  // EX AF,AF'
  t[0x09] = d(Dst::HLX, Src::BC, Addr::None, Add16);   // ADD HL,BC
  t[0x0A] = d(Dst::A, Src::Mem8, Addr::BC);            // LD A,(BC)
  t[0x0B] = d(Dst::BC, Src::BC, Addr::None, Dec16);    // DEC BC
  t[0x0C] = d(Dst::C, Src::C, Addr::None, Inc8);       // INC C
  t[0x0D] = d(Dst::C, Src::C, Addr::None, Dec8);       // DEC C
  t[0x0E] = d(Dst::C, Src::Imm8);                      // LD C,n
  t[0x0F] = op(Rrca);                                  // RRCA
  t[0x10] = op(Djnz, Src::Imm8);                       // DJNZ e
  t[0x11] = d(Dst::DE, Src::Imm16);                    // LD DE,nn
  t[0x12] = d(Dst::Mem8, Src::A, Addr::DE);            // LD (DE),A
  t[0x13] = d(Dst::DE, Src::DE, Addr::None, Inc16);    // INC DE
  t[0x14] = d(Dst::D, Src::D, Addr::None, Inc8);       // INC D
  t[0x15] = d(Dst::D, Src::D, Addr::None, Dec8);       // DEC D
  t[0x16] = d(Dst::D, Src::Imm8);                      // LD D,n
  t[0x17] = op(Rla);                                   // RLA
  t[0x18] = op(Jr, Src::Imm8);                         // JR e
  t[0x19] = d(Dst::HLX, Src::DE, Addr::None, Add16);   // ADD HL,DE
  t[0x1A] = d(Dst::A, Src::Mem8, Addr::DE);            // LD A,(DE)
  t[0x1B] = d(Dst::DE, Src::DE, Addr::None, Dec16);    // DEC DE
  t[0x1C] = d(Dst::E, Src::E, Addr::None, Inc8);       // INC E
  t[0x1D] = d(Dst::E, Src::E, Addr::None, Dec8);       // DEC E
  t[0x1E] = d(Dst::E, Src::Imm8);                      // LD E,n
  t[0x1F] = op(Rra);                                   // RRA
  t[0x20] = op(JrCc, Src::Imm8);                       // JR NZ,e
  t[0x21] = d(Dst::HLX, Src::Imm16);                   // LD HL,nn
  t[0x22] = d(Dst::Mem16, Src::HLX, Addr::Abs);        // LD (nn),HL
  t[0x23] = d(Dst::HLX, Src::HLX, Addr::None, Inc16);  // INC HL
  t[0x24] = d(Dst::HX, Src::HX, Addr::None, Inc8);     // INC H
  t[0x25] = d(Dst::HX, Src::HX, Addr::None, Dec8);     // DEC H
  t[0x26] = d(Dst::HX, Src::Imm8);                     // LD H,n
  t[0x27] = op(Daa);                                   // DAA
  t[0x28] = op(JrCc, Src::Imm8);                       // JR Z,e
  t[0x29] = d(Dst::HLX, Src::HLX, Addr::None, Add16);  // ADD HL,HL
  t[0x2A] = d(Dst::HLX, Src::Mem16, Addr::Abs);        // LD HL,(nn)
  t[0x2B] = d(Dst::HLX, Src::HLX, Addr::None, Dec16);  // DEC HL
  t[0x2C] = d(Dst::LX, Src::LX, Addr::None, Inc8);     // INC L
  t[0x2D] = d(Dst::LX, Src::LX, Addr::None, Dec8);     // DEC L
  t[0x2E] = d(Dst::LX, Src::Imm8);                     // LD L,n
  t[0x2F] = op(Cpl);                                   // CPL
  t[0x30] = op(JrCc, Src::Imm8);                       // JR NC,e
  t[0x31] = d(Dst::SP, Src::Imm16);                    // LD SP,nn
  t[0x32] = d(Dst::Mem8, Src::A, Addr::Abs);           // LD (nn),A
  t[0x33] = d(Dst::SP, Src::SP, Addr::None, Inc16);    // INC SP
  t[0x34] = d(Dst::Mem8, Src::Mem8, M, Inc8);          // INC (HL)
  t[0x35] = d(Dst::Mem8, Src::Mem8, M, Dec8);          // DEC (HL)
  t[0x36] = d(Dst::Mem8, Src::Imm8, M);                // LD (HL),n
  t[0x37] = op(Scf);                                   // SCF
  t[0x38] = op(JrCc, Src::Imm8);                       // JR C,e
  t[0x39] = d(Dst::HLX, Src::SP, Addr::None, Add16);   // ADD HL,SP
  t[0x3A] = d(Dst::A, Src::Mem8, Addr::Abs);           // LD A,(nn)
  t[0x3B] = d(Dst::SP, Src::SP, Addr::None, Dec16);    // DEC SP
  t[0x3C] = d(Dst::A, Src::A, Addr::None, Inc8);       // INC A
  t[0x3D] = d(Dst::A, Src::A, Addr::None, Dec8);       // DEC A
  t[0x3E] = d(Dst::A, Src::Imm8);                      // LD A,n
  t[0x3F] = op(Ccf);                                   // CCF

  // 40-7F LD r,r': with (HL) on either side the other register is plain H/L
  // (LD H,(IX+d)), otherwise H and L follow the prefix (LD IXH,IXL).
  for (int code = 0x40; code < 0x80; ++code) {
    const int to = (code >> 3) & 7;
    const int from = code & 7;
    if (to == 6 || from == 6)
      t[code] = d(dstOf(to), srcOf(from), M);
    else
      t[code] = d(indexedDst(to), indexedSrc(from));
  }
  t[0x76] = op(Halt);                                  // HALT (not LD (HL),(HL))

  // 80-BF ALU A,r in the order ADD ADC SUB SBC AND XOR OR CP.
  for (int code = 0x80; code < 0xC0; ++code) {
    const int from = code & 7;
    const Op alu = static_cast<Op>(static_cast<int>(Add) + ((code >> 3) & 7));
    t[code] = op(alu, indexedSrc(from), from == 6 ? M : Addr::None);
  }

  t[0xC0] = op(RetCc);                                 // RET NZ
  t[0xC1] = d(Dst::BC, Src::Pop);                      // POP BC
  t[0xC2] = op(JpCc, Src::Imm16);                      // JP NZ,nn
  t[0xC3] = op(Jp, Src::Imm16);                        // JP nn
  t[0xC4] = op(CallCc, Src::Imm16);                    // CALL NZ,nn
  t[0xC5] = d(Dst::Push, Src::BC);                     // PUSH BC
  t[0xC6] = op(Add, Src::Imm8);                        // ADD A,n
  t[0xC7] = op(Rst);                                   // RST 00h
  t[0xC8] = op(RetCc);                                 // RET Z
  t[0xC9] = op(Jp, Src::Pop);                          // RET
  t[0xCA] = op(JpCc, Src::Imm16);                      // JP Z,nn
  t[0xCB] = op(PrefixCB);                              // CB page
  t[0xCC] = op(CallCc, Src::Imm16);                    // CALL Z,nn
  t[0xCD] = op(Call, Src::Imm16);                      // CALL nn
  t[0xCE] = op(Adc, Src::Imm8);                        // ADC A,n
  t[0xCF] = op(Rst);                                   // RST 08h
  t[0xD0] = op(RetCc);                                 // RET NC
  t[0xD1] = d(Dst::DE, Src::Pop);                      // POP DE
  t[0xD2] = op(JpCc, Src::Imm16);                      // JP NC,nn
  t[0xD3] = op(Out, Src::A, Addr::PortAN);             // OUT (n),A
  t[0xD4] = op(CallCc, Src::Imm16);                    // CALL NC,nn
  t[0xD5] = d(Dst::Push, Src::DE);                     // PUSH DE
  t[0xD6] = op(Sub, Src::Imm8);                        // SUB n
  t[0xD7] = op(Rst);                                   // RST 10h
  t[0xD8] = op(RetCc);                                 // RET C
  t[0xD9] = op(Exx);                                   // EXX
  t[0xDA] = op(JpCc, Src::Imm16);                      // JP C,nn
  t[0xDB] = d(Dst::A, Src::None, Addr::PortAN, In);    // IN A,(n)
  t[0xDC] = op(CallCc, Src::Imm16);                    // CALL C,nn
  t[0xDD] = op(PrefixDD);                              // IX prefix
  t[0xDE] = op(Sbc, Src::Imm8);                        // SBC A,n
  t[0xDF] = op(Rst);                                   // RST 18h
  t[0xE0] = op(RetCc);                                 // RET PO
  t[0xE1] = d(Dst::HLX, Src::Pop);                     // POP HL
  t[0xE2] = op(JpCc, Src::Imm16);                      // JP PO,nn
  t[0xE3] = d(Dst::HLX, Src::HLX, Addr::None, ExSp);   // EX (SP),HL
  t[0xE4] = op(CallCc, Src::Imm16);                    // CALL PO,nn
  t[0xE5] = d(Dst::Push, Src::HLX);                    // PUSH HL
  t[0xE6] = op(And, Src::Imm8);                        // AND n
  t[0xE7] = op(Rst);                                   // RST 20h
  t[0xE8] = op(RetCc);                                 // RET PE
  t[0xE9] = op(Jp, Src::HLX);                          // JP (HL)
  t[0xEA] = op(JpCc, Src::Imm16);                      // JP PE,nn
  t[0xEB] = op(ExDeHl);                                // EX DE,HL (never IX/IY)
  t[0xEC] = op(CallCc, Src::Imm16);                    // CALL PE,nn
  t[0xED] = op(PrefixED);                              // ED page
  t[0xEE] = op(Xor, Src::Imm8);                        // XOR n
  t[0xEF] = op(Rst);                                   // RST 28h
  t[0xF0] = op(RetCc);                                 // RET P
  t[0xF1] = d(Dst::AF, Src::Pop);                      // POP AF
  t[0xF2] = op(JpCc, Src::Imm16);                      // JP P,nn
  t[0xF3] = op(Di);                                    // DI
  t[0xF4] = op(CallCc, Src::Imm16);                    // CALL P,nn
  t[0xF5] = d(Dst::Push, Src::AF);                     // PUSH AF
  t[0xF6] = op(Or, Src::Imm8);                         // OR n
  t[0xF7] = op(Rst);                                   // RST 30h
  t[0xF8] = op(RetCc);                                 // RET M
  t[0xF9] = d(Dst::SP, Src::HLX);                      // LD SP,HL
  t[0xFA] = op(JpCc, Src::Imm16);                      // JP M,nn
  t[0xFB] = op(Ei);                                    // EI
  t[0xFC] = op(CallCc, Src::Imm16);                    // CALL M,nn
  t[0xFD] = op(PrefixFD);                              // IY prefix
  t[0xFE] = op(Cp, Src::Imm8);                         // CP n
  t[0xFF] = op(Rst);                                   // RST 38h
  return t;
}

constexpr std::array<Descriptor, 256> buildEd() {
  using enum Op;
  std::array<Descriptor, 256> t{};
  constexpr Src pairs[4] = {Src::BC, Src::DE, Src::HL, Src::SP};
  constexpr Dst pairDst[4] = {Dst::BC, Dst::DE, Dst::HL, Dst::SP};
  for (int n = 0; n < 8; ++n) {
    const int base = 0x40 + n * 8;
    // IN r,(C) / OUT (C),r; field 6 is IN F,(C) (flags only) and OUT (C),0.
    t[base + 0] = d(n == 6 ? Dst::None : dstOf(n), Src::None, Addr::BC, InC);
    t[base + 1] = op(Out, n == 6 ? Src::Zero : srcOf(n), Addr::BC);
    t[base + 4] = op(Neg);                             // NEG and its mirrors
    t[base + 5] = d(Dst::None, Src::Pop, Addr::None, Retn);  // RETN (4D: RETI)
  }
  for (int p = 0; p < 4; ++p) {
    const int base = 0x40 + p * 16;
    t[base + 0x2] = d(Dst::HL, pairs[p], Addr::None, Sbc16);  // SBC HL,rr
    t[base + 0x3] = d(Dst::Mem16, pairs[p], Addr::Abs);       // LD (nn),rr
    t[base + 0xA] = d(Dst::HL, pairs[p], Addr::None, Adc16);  // ADC HL,rr
    t[base + 0xB] = d(pairDst[p], Src::Mem16, Addr::Abs);     // LD rr,(nn)
  }
  // IM: 46 4E 66 6E give IM 0, 56 76 IM 1, 5E 7E IM 2.
  t[0x46] = t[0x4E] = t[0x66] = t[0x6E] = op(Im0);
  t[0x56] = t[0x76] = op(Im1);
  t[0x5E] = t[0x7E] = op(Im2);
  t[0x47] = d(Dst::I, Src::A);                         // LD I,A
  t[0x4F] = d(Dst::R, Src::A);                         // LD R,A
  t[0x57] = d(Dst::A, Src::I);                         // LD A,I
  t[0x5F] = d(Dst::A, Src::R);                         // LD A,R
  t[0x67] = d(Dst::Mem8, Src::Mem8, Addr::HL, Rrd);    // RRD
  t[0x6F] = d(Dst::Mem8, Src::Mem8, Addr::HL, Rld);    // RLD
  t[0xA0] = op(Ldi);                                   // LDI
  t[0xA1] = op(Cpi);                                   // CPI
  t[0xA2] = op(Ini);                                   // INI
  t[0xA3] = op(Outi);                                  // OUTI
  t[0xA8] = op(Ldd);                                   // LDD
  t[0xA9] = op(Cpd);                                   // CPD
  t[0xAA] = op(Ind);                                   // IND
  t[0xAB] = op(Outd);                                  // OUTD
  t[0xB0] = d(Dst::RepBC, Src::None, Addr::None, Ldi);   // LDIR
  t[0xB1] = d(Dst::RepBCZ, Src::None, Addr::None, Cpi);  // CPIR
  t[0xB2] = d(Dst::RepB, Src::None, Addr::None, Ini);    // INIR
  t[0xB3] = d(Dst::RepB, Src::None, Addr::None, Outi);   // OTIR
  t[0xB8] = d(Dst::RepBC, Src::None, Addr::None, Ldd);   // LDDR
  t[0xB9] = d(Dst::RepBCZ, Src::None, Addr::None, Cpd);  // CPDR
  t[0xBA] = d(Dst::RepB, Src::None, Addr::None, Ind);    // INDR
  t[0xBB] = d(Dst::RepB, Src::None, Addr::None, Outd);   // OTDR
  t[0xC1] = op(Mulub, Src::B);                         // MULUB A,B
  t[0xC9] = op(Mulub, Src::C);                         // MULUB A,C
  t[0xD1] = op(Mulub, Src::D);                         // MULUB A,D
  t[0xD9] = op(Mulub, Src::E);                         // MULUB A,E
  t[0xC3] = op(Muluw, Src::BC);                        // MULUW HL,BC
  t[0xD3] = op(Muluw, Src::DE);                        // MULUW HL,DE
  t[0xF3] = op(Muluw, Src::SP);                        // MULUW HL,SP
  return t;
}

constexpr std::array<uint8_t, 32> buildCb() {
  using enum Op;
  std::array<uint8_t, 32> t{};
  constexpr Op shifts[8] = {Rlc, Rrc, Rl, Rr, Sla, Sra, Sll, Srl};
  for (int n = 0; n < 8; ++n) {
    t[n] = static_cast<uint8_t>(shifts[n]);
    t[8 + n] = static_cast<uint8_t>(Bit);
    t[16 + n] = static_cast<uint8_t>(Res);
    t[24 + n] = static_cast<uint8_t>(Set);
  }
  return t;
}

constexpr bool isIndexedMemoryForm(int code) {
  if (code == 0x34 || code == 0x35 || code == 0x36) return true;
  if (code >= 0x40 && code < 0xC0 && code != 0x76)
    return (code & 7) == 6 || (code >= 0x40 && code < 0x80 && ((code >> 3) & 7) == 6);
  return false;
}

constexpr ExtraCycles buildExtra() {
  ExtraCycles e{};
  auto& main = e.section[kMainSection];
  auto& index = e.section[kIndexSection];
  for (int code : {0x10, 0x18, 0x34, 0x35, 0x76, 0xC5, 0xD5, 0xE5, 0xF5, 0xF3})
    main[code] = 1;  // DJNZ JR INC/DEC (HL) HALT PUSH DI
  for (int code = 0xC7; code <= 0xFF; code += 8) main[code] = 1;  // RST
  for (int code = 0; code < 256; ++code)
    index[code] = isIndexedMemoryForm(code) ? 1 : main[code];
  index[0x34] = index[0x35] = 2;  // INC/DEC (IX+d)
  for (int code = 0; code < 256; ++code) {
    const bool bit = code >= 0x40 && code < 0x80;
    e.section[kCbSection][code] = bit ? 0 : 1;
    e.section[kIndexCbSection][code] = bit ? 0 : 1;
  }
  auto& ed = e.section[kEdSection];
  for (int n = 0; n < 8; ++n) {
    ed[0x45 + n * 8] = 1;  // RETN/RETI
    ed[0x46 + n * 8] = 1;  // IM
  }
  ed[0x67] = ed[0x6F] = 1;                               // RRD RLD
  ed[0xA1] = ed[0xA9] = ed[0xB1] = ed[0xB9] = 1;         // CPI family
  ed[0xC1] = ed[0xC9] = ed[0xD1] = ed[0xD9] = 12;        // MULUB
  ed[0xC3] = ed[0xD3] = ed[0xF3] = 34;                   // MULUW
  e.jrTaken = 1;
  return e;
}

// The CB page as descriptors, one per opcode, by the rule of the 32-entry CB
// table: register from bits 2-0 (6: the byte at (HL)), operation from bits
// 7-3, BIT stores nothing.
constexpr std::array<Descriptor, 256> buildCbPage(const std::array<uint8_t, 32>& ops) {
  std::array<Descriptor, 256> t{};
  for (int code = 0; code < 256; ++code) {
    const int field = code & 7;
    const Op o = static_cast<Op>(ops[code >> 3]);
    t[code] = {o == Op::Bit ? Dst::None : dstOf(field), srcOf(field),
               field == 6 ? Addr::MemX : Addr::None, o};
  }
  return t;
}

// DD CB d op / FD CB d op: the step has already computed (IX+d); the source is
// that byte and a register field other than 6 also receives the result (the
// step sets the write-back bit for it).
constexpr std::array<Descriptor, 256> buildIndexCbPage(const std::array<uint8_t, 32>& ops) {
  std::array<Descriptor, 256> t{};
  for (int code = 0; code < 256; ++code) {
    const int field = code & 7;
    const Op o = static_cast<Op>(ops[code >> 3]);
    t[code] = {o == Op::Bit ? Dst::None : field == 6 ? Dst::Mem8 : dstOf(field), Src::Mem8,
               Addr::None, o};
  }
  return t;
}

// Entry v: S, Z (of v & FFh), bits 5 and 3, P/V = even parity of v & FFh,
// C = bit 8, and H and N always set so that AND (H=1) and CPL (H=N=1) can take
// them from here; every user masks the bits it needs.
constexpr std::array<uint8_t, 512> buildFlags() {
  std::array<uint8_t, 512> t{};
  for (int v = 0; v < 512; ++v) {
    const int b = v & 0xFF;
    int ones = 0;
    for (int bit = 0; bit < 8; ++bit) ones += (b >> bit) & 1;
    t[v] = static_cast<uint8_t>((b & 0xA8) | (b == 0 ? 0x40 : 0) | ((ones & 1) ? 0 : 0x04) |
                                (v >> 8) | 0x12);
  }
  return t;
}

}  // namespace tables

inline constexpr std::array<Descriptor, 256> kMainTable = tables::buildMain();
inline constexpr std::array<Descriptor, 256> kEdTable = tables::buildEd();
inline constexpr std::array<uint8_t, 32> kCbTable = tables::buildCb();
inline constexpr std::array<Descriptor, 256> kCbPage = tables::buildCbPage(kCbTable);
inline constexpr std::array<Descriptor, 256> kIndexCbPage = tables::buildIndexCbPage(kCbTable);
inline constexpr ExtraCycles kExtraCycles = tables::buildExtra();
inline constexpr std::array<uint8_t, 512> kFlagTable = tables::buildFlags();

static_assert(kFlagTable[0x000] == 0x56);  // Z P H N
static_assert(kFlagTable[0x180] == 0x93);  // S H N C
static_assert(kFlagTable[0x028] == 0x3E);  // Y X H N, even parity
static_assert(kFlagTable[0x001] == 0x12);  // odd parity: only H N
static_assert(kMainTable[0x66].dst == Dst::H && kMainTable[0x66].addr == Addr::MemX);
static_assert(kMainTable[0x65].dst == Dst::HX && kMainTable[0x65].src == Src::LX);
static_assert(kMainTable[0x76].op == Op::Halt);
static_assert(kMainTable[0xBE].op == Op::Cp && kMainTable[0xBE].addr == Addr::MemX);
static_assert(kEdTable[0x70].dst == Dst::None && kEdTable[0x71].src == Src::Zero);
static_assert(kEdTable[0xFE].op == Op::None && kEdTable[0x77].op == Op::None);
static_assert(kCbPage[0x46].op == Op::Bit && kCbPage[0x46].dst == Dst::None &&
              kCbPage[0x46].addr == Addr::MemX);
static_assert(kIndexCbPage[0x00].dst == Dst::B && kIndexCbPage[0x06].dst == Dst::Mem8);
static_assert(kExtraCycles.section[kIndexSection][0x34] == 2);
static_assert(kExtraCycles.section[kIndexSection][0x46] == 1);
static_assert(kExtraCycles.section[kIndexSection][0x44] == 0);
static_assert(kExtraCycles.section[kMainSection][0xFF] == 1);  // also the interrupt extra

}  // namespace z80
