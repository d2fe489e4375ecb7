// Arithmetic and flag rules of the Z80/R800, as pure functions of their inputs.
//
// S, Z, P and the undocumented bits 5 (Y) and 3 (X) come from the flag table;
// H and overflow are computed from the operands. Two rules differ on purpose
// from the published chip: CP copies Y and X from A (not from the operand), and
// register BIT takes them from the masked value (see Z80Handlers.h). DAA takes
// its carry from F. Elsewhere the real chip's rules hold: SCF/CCF take Y and X
// from A | (Q ^ F) (the handlers know Q), LDI/LDD from A + value, CPI/CPD from
// A - value - H; repeating block instructions change them again (Z80Handlers.h).
#pragma once

#include <array>
#include <cstdint>

#include "CoreContext.h"
#include "Z80Tables.h"

namespace z80::alu {

struct ByteResult {
  uint8_t value;
  uint8_t flags;
};

struct WordResult {
  uint16_t value;
  uint8_t flags;
};

constexpr uint8_t kSZYX = kFlagS | kFlagZ | kFlagY | kFlagX;
constexpr uint8_t kSZYXP = kSZYX | kFlagP;

constexpr uint8_t flagsOf(unsigned v) { return kFlagTable[v & 0x1FF]; }

// Tables over a nine-bit result (bit 8 the carry or borrow): the flags it
// decides alone, for the adds and subtracts and for CP (whose Y and X come from A).
template <uint8_t Mask>
constexpr std::array<uint8_t, 512> resultFlags() {
  std::array<uint8_t, 512> flags{};
  for (unsigned r = 0; r < 512; ++r) flags[r] = static_cast<uint8_t>(flagsOf(r) & Mask);
  return flags;
}
inline constexpr std::array<uint8_t, 512> kSumFlags = resultFlags<kSZYX | kFlagC>();
inline constexpr std::array<uint8_t, 512> kCompareFlags = resultFlags<kFlagS | kFlagZ | kFlagC>();

// With x = a ^ v ^ r over nine bits, bit 4 of x is the carry (or borrow) into
// bit 4, bit 7 the one into bit 7 and bit 8 the one out of it; overflow is
// the last two differing. So H and P/V are one read by x >> 4.
inline constexpr std::array<uint8_t, 32> kHalfOverflow = [] {
  std::array<uint8_t, 32> flags{};
  for (unsigned x = 0; x < 32; ++x)
    flags[x] = static_cast<uint8_t>((x & 1 ? kFlagH : 0) | (((x >> 3) ^ (x >> 4)) & 1 ? kFlagP : 0));
  return flags;
}();
constexpr uint8_t halfOverflow(unsigned a, unsigned v, unsigned r) {
  return kHalfOverflow[((a ^ v ^ r) >> 4) & 0x1F];
}

constexpr ByteResult add8(unsigned a, unsigned v, unsigned carry) {
  const unsigned r = a + v + carry;
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(kSumFlags[r & 0x1FF] | halfOverflow(a, v, r))};
}

constexpr ByteResult sub8(unsigned a, unsigned v, unsigned carry) {
  const unsigned r = (a - v - carry) & 0x1FF;  // bit 8 is the borrow
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(kSumFlags[r] | kFlagN | halfOverflow(a, v, r))};
}

// CP: SUB without storing, Y and X from A.
constexpr uint8_t cp8(unsigned a, unsigned v) {
  const unsigned r = (a - v) & 0x1FF;
  return static_cast<uint8_t>(kCompareFlags[r] | kFlagN | halfOverflow(a, v, r) | (a & (kFlagY | kFlagX)));
}

constexpr ByteResult and8(unsigned a, unsigned v) {
  const unsigned r = a & v;
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(flagsOf(r) & (kSZYXP | kFlagH))};
}
constexpr ByteResult or8(unsigned a, unsigned v) {
  const unsigned r = (a | v) & 0xFF;
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(flagsOf(r) & kSZYXP)};
}
constexpr ByteResult xor8(unsigned a, unsigned v) {
  const unsigned r = (a ^ v) & 0xFF;
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(flagsOf(r) & kSZYXP)};
}

// INC and DEC keep C; every other flag follows from the result alone, so
// each is one table read.
template <bool Decrement>
constexpr std::array<uint8_t, 256> stepFlags() {
  std::array<uint8_t, 256> flags{};
  for (unsigned r = 0; r < 256; ++r) {
    const bool half = (r & 0x0F) == (Decrement ? 0x0F : 0x00);
    const bool overflow = r == (Decrement ? 0x7Fu : 0x80u);
    flags[r] = static_cast<uint8_t>((flagsOf(r) & kSZYX) | (Decrement ? kFlagN : 0) | (half ? kFlagH : 0) |
                                    (overflow ? kFlagP : 0));
  }
  return flags;
}
inline constexpr std::array<uint8_t, 256> kIncFlags = stepFlags<false>();
inline constexpr std::array<uint8_t, 256> kDecFlags = stepFlags<true>();

constexpr ByteResult inc8(unsigned v, uint8_t f) {
  const unsigned r = (v + 1) & 0xFF;
  return {static_cast<uint8_t>(r), static_cast<uint8_t>((f & kFlagC) | kIncFlags[r])};
}
constexpr ByteResult dec8(unsigned v, uint8_t f) {
  const unsigned r = (v - 1) & 0xFF;
  return {static_cast<uint8_t>(r), static_cast<uint8_t>((f & kFlagC) | kDecFlags[r])};
}

constexpr ByteResult daa(unsigned a, uint8_t f) {
  unsigned diff = 0;
  const bool low = (a & 0x0F) > 9;
  if ((f & kFlagH) || low) diff |= 0x06;
  const bool carry = (f & kFlagC) || a > 0x99;
  if (carry) diff |= 0x60;
  const bool subtract = f & kFlagN;
  const unsigned r = (subtract ? a - diff : a + diff) & 0xFF;
  const bool half = subtract ? ((f & kFlagH) && (a & 0x0F) < 6) : low;
  return {static_cast<uint8_t>(r),
          static_cast<uint8_t>((flagsOf(r) & kSZYXP) | (f & kFlagN) | (half ? kFlagH : 0) |
                               (carry ? kFlagC : 0))};
}

// RLCA RRCA RLA RRA: S, Z and P/V kept, Y and X from the result.
constexpr ByteResult rotateA(unsigned r, unsigned carry, uint8_t f) {
  return {static_cast<uint8_t>(r),
          static_cast<uint8_t>((f & (kFlagS | kFlagZ | kFlagP)) | (r & (kFlagY | kFlagX)) | carry)};
}

// The CB shifts in opcode order RLC RRC RL RR SLA SRA SLL SRL (n = 0-7).
constexpr ByteResult shift(int n, unsigned v, uint8_t f) {
  unsigned r = 0;
  unsigned carry = 0;
  switch (n) {
    case 0: r = (v << 1) | (v >> 7); carry = v >> 7; break;
    case 1: r = (v >> 1) | (v << 7); carry = v & 1; break;
    case 2: r = (v << 1) | (f & kFlagC); carry = v >> 7; break;
    case 3: r = (v >> 1) | ((f & kFlagC) << 7); carry = v & 1; break;
    case 4: r = v << 1; carry = v >> 7; break;
    case 5: r = (v >> 1) | (v & 0x80); carry = v & 1; break;
    case 6: r = (v << 1) | 1; carry = v >> 7; break;
    default: r = v >> 1; carry = v & 1; break;
  }
  r &= 0xFF;
  return {static_cast<uint8_t>(r), static_cast<uint8_t>((flagsOf(r) & kSZYXP) | carry)};
}

constexpr WordResult add16(unsigned hl, unsigned v, uint8_t f) {
  const unsigned r = hl + v;
  return {static_cast<uint16_t>(r),
          static_cast<uint8_t>((f & (kFlagS | kFlagZ | kFlagP)) | (((hl ^ v ^ r) >> 8) & kFlagH) |
                               ((r >> 8) & (kFlagY | kFlagX)) | ((r >> 16) & kFlagC))};
}

constexpr WordResult adc16(unsigned hl, unsigned v, unsigned carry) {
  const unsigned r = hl + v + carry;
  return {static_cast<uint16_t>(r),
          static_cast<uint8_t>(((r >> 8) & (kFlagS | kFlagY | kFlagX)) |
                               ((r & 0xFFFF) == 0 ? kFlagZ : 0) | (((hl ^ v ^ r) >> 8) & kFlagH) |
                               (((hl ^ ~v) & (hl ^ r) & 0x8000) >> 13) | ((r >> 16) & kFlagC))};
}

constexpr WordResult sbc16(unsigned hl, unsigned v, unsigned carry) {
  const unsigned r = (hl - v - carry) & 0x1FFFF;
  return {static_cast<uint16_t>(r),
          static_cast<uint8_t>(((r >> 8) & (kFlagS | kFlagY | kFlagX)) |
                               ((r & 0xFFFF) == 0 ? kFlagZ : 0) | (((hl ^ v ^ r) >> 8) & kFlagH) |
                               (((hl ^ v) & (hl ^ r) & 0x8000) >> 13) | kFlagN |
                               ((r >> 16) & kFlagC))};
}

// Condition codes NZ Z NC C PO PE P M (opcode bits 5-3).
constexpr bool condition(int cc, uint8_t f) {
  constexpr uint8_t masks[4] = {kFlagZ, kFlagC, kFlagP, kFlagS};
  return ((f & masks[cc >> 1]) != 0) == ((cc & 1) != 0);
}

static_assert(add8(0x7F, 1, 0).flags == (kFlagS | kFlagH | kFlagP));
static_assert(sub8(0x00, 1, 0).value == 0xFF && (sub8(0, 1, 0).flags & kFlagC));
static_assert(daa(0x9A, 0).value == 0x00 && (daa(0x9A, 0).flags & (kFlagC | kFlagZ)) == (kFlagC | kFlagZ));
static_assert(inc8(0x7F, kFlagC).flags == (kFlagS | kFlagH | kFlagP | kFlagC));
static_assert(dec8(0x80, 0).flags == (kFlagH | kFlagP | kFlagN | kFlagY | kFlagX));
static_assert(condition(1, kFlagZ) && !condition(0, kFlagZ) && condition(7, kFlagS));

}  // namespace z80::alu
