// The generic step: one instruction is one or more descriptors, each run as
// address -> load source -> operate -> store destination. Each descriptor
// becomes a handler (Z80Handlers.h) that runs its step, then fetches the next
// opcode and jumps to that opcode's handler.
//
// Prefixes are operations too: DD, FD, ED and CB fetch the next opcode and
// jump into the table of their page (DD and FD: the main page with IX or IY
// for HL), within the same instruction. EI and DI also go straight on with the
// next instruction, so no interrupt is accepted between EI and the
// instruction behind it. A chain of prefixes or EI/DI that never ends would
// never leave the step, so when the budget is spent and the next byte would
// only continue the chain (DD, FD, EI, DI) the step ends there, with PC on
// that byte and without looking at interrupts. Resuming there changes nothing:
// a DD or FD followed by another prefix or EI/DI has no effect of its own.
//
// Flags against the chip. Two undocumented rules follow the published
// measurements of real Zilog chips (the block-instruction and Q studies of
// 2018 on); the differences kept on purpose are CP and register BIT (Z80Alu.h)
// and EI/DI running the next instruction (above).
// - A repeating block instruction (not its last round) shows bits 13 and 11 of
//   its own address (PC back on the ED byte) in F bits 5 and 3. INIR, INDR,
//   OTIR and OTDR change H and P/V again too, B being the decremented counter
//   and H and P/V the plain INI/OUTI ones: with C set, for a value with bit 7
//   set H := (B & 0Fh) = 0 and P/V ^= parity((B - 1) & 7) ^ 1, else
//   H := (B & 0Fh) = 0Fh and P/V ^= parity((B + 1) & 7) ^ 1; with C clear
//   P/V ^= parity(B & 7) ^ 1 (parity 1 when even). OTDR at DD5Fh with A=34h,
//   F=44h, BC=E1A0h, HL=125Ch, (HL)=D5h gives F=9Fh, where the plain OUTD
//   rule gives B3h.
// - SCF and CCF take bits 5 and 3 from A | (Q ^ F). The chip's Q latch holds
//   F after an instruction that computed the flags and 0 after one that did
//   not (EI/DI, an accepted interrupt, and POP AF and EX AF,AF', which load F
//   without computing it), so the bits come from A alone after a flag
//   instruction and from A | F otherwise: SCF with A=27h, F=2Ch after NOP
//   gives 2Dh. Q costs no store: one bit above the opcode handed to the next
//   handler, a constant of the handler that ends (kQBit in Z80Handlers.h);
//   the context keeps it between slices. Callgrind on the first 20 million
//   ZEXDOC cycles (bench/compare.sh -c): 121,214,135 host instructions
//   against 120,992,973 before (0.2 % more); whole ZEXDOC by
//   bench/compare.sh, five alternate pairs on a host loaded to about 60 on 8
//   cores: medians 113.4 s against 125.5 s before, median of the pair ratios
//   0.93, both well inside that load's noise (the pairs ranged 0.90 to 1.27).
//   A DD or FD prefix leaves Q as it was, as a per-instruction test set of
//   the chip records (its DD/FD 37 and 3F cases after an instruction that
//   changed F): INC B with B=07h, then DD SCF with A=27h gives 21h, where
//   clearing Q at the prefix, as this core first did, gave 29h. That costs an
//   AND and an OR per DD or FD: callgrind as above 121,231,405 host
//   instructions against 121,214,299 (0.01 % more); whole ZEXDOC by
//   bench/compare.sh, five alternate pairs on a host loaded to 15 to 40:
//   medians 50.9 s against 50.2 s, median of the pair ratios 1.02 (the pairs
//   ranged 0.85 to 1.87).
//   PRELIM passes, ZEXDOC passes, ZEXALL fails only its five deliberate groups.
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
//
// Threaded handlers, the working state passed in registers (callgrind as
// above on the first 20 million cycles; builds of the core alone, both units
// side by side):
// - one function per table entry, each ending its instruction, fetching the
//   next opcode and jumping to its handler through the page's table of
//   pointers (a sibling call: no loop, no switch, one indirect jump per
//   opcode); PC, the cycles left, the last page, the instruction's first byte,
//   RAM and the context as the six arguments, which stay in registers; the
//   Fast set (flat RAM, the machine's R800 timing) charges every fixed cycle
//   of an opcode as one constant, the Hooked set (callbacks or other timing)
//   reads the costs from the context: 195.8 million (from 263.6). But 1006
//   handlers per set took GCC 64 s per unit with -g and 7 min 50 s of CPU
//   under ASan and UBSan.
// - the interrupt check as one 16-bit load, SP kept in a local by PUSH and
//   POP: 185.6 million. The instruction's first byte in the context's PC
//   instead of an argument, which frees a register: 179.1 million.
// - the kinds chosen with `if constexpr` instead of a switch on a constant,
//   so the compiler instantiates only the branch in use: the same code, ASan
//   and UBSan 4 min 42 s of CPU.
// - the opcode passed as an argument, register operands taken from its bits
//   where the opcode names them (CoreContext::reg follows the register
//   field), bit numbers of BIT/RES/SET likewise: 346 handlers per set instead
//   of 1006, 184.4 million (the field costs two instructions), ASan and UBSan
//   1 min 42 s of CPU (57 s side by side). Whole ZEXDOC 33.1 s against
//   48.8 s (medians of three alternate pairs, load about 15 on 8 cores):
//   1.48 times as fast.
// - operand bytes, the second byte of a word and of a push charged as the
//   neighbour of the byte before (a page break only when the address crosses
//   into the next page), and R counted by the instruction count, corrected
//   only for the other opcode fetches: 177.4 million. Whole ZEXDOC 30.5 s
//   against 47.3 s (medians of three alternate pairs): 1.55 times as fast;
//   by bench/compare.sh (fresh builds of both, load about 9 on 8 cores)
//   25.8 s against 40.7 s, 1.58 times (pairs 1.61, 1.59, 1.36); a second
//   run of five pairs (load 4 to 9) 27.8 s against 40.7 s, 1.46 times (pairs
//   1.65, 1.56, 1.34, 1.39, 1.41). The old core's time varies with the load
//   far more (36 to 46 s) than the new one's (27 to 29 s). Callgrind on equal
//   work: 1.49 times fewer host instructions.
// - the next opcode after an entry that touches no memory and does not jump
//   (and after a prefix) charged as the neighbour of the entry's last byte:
//   a test for the step into the next page instead of a comparison with the
//   last page, 167.9 million; the instructions begun counted in the low 20
//   bits of the register of cycles left instead of in the context, one
//   register increment instead of a load and a store, 159.6 million;
//   conditional jumps, calls and returns not taken treated like the first
//   kind, 158.4 million.
// - the Fast set tests for an interrupt request only where one may have
//   become acceptable (see Z80Handlers.h), not after every instruction:
//   144.8 million, 1.82 times fewer than the old core's 263.6 million. Whole
//   ZEXDOC by bench/compare.sh, three runs on the shared 8-core machine with
//   nothing else of ours running: 1.71 (five pairs: 1.57, 1.61, 1.61, 1.77,
//   1.97), 1.60 (five: 1.79, 1.43, 2.03, 1.58, 1.66) and 1.67 (seven: 1.43,
//   1.44, 1.74, 1.92, 1.63, 1.49, 1.99); all 17 pairs: 23.65 s against
//   39.99 s, 1.69. The ratio follows the host's load: the old core's time
//   varies far more (26.8 to 45.4 s) than the new one's (18.7 to 25.8 s),
//   and the two pairs in which the old core ran fastest (26.8 and 28.6 s)
//   gave only 1.43 and 1.44. On a quiet host the gain is therefore nearer
//   1.45 than 1.6. Host time no longer follows the instruction count
//   closely; branchy page checks (-fno-if-conversion) were 8 % slower again.
// - indeed, on a quiet host (load below 1 on 8 cores) bench/compare.sh gave
//   only 1.54 (five pairs, 27.18 s against 17.66 s). Page breaks summed apart
//   and charged once, so that the chain of updates to the cycles left is two
//   steps per instruction instead of four, cost 15 % more host instructions
//   and ran 20 % slower: time follows the instruction count after all. So
//   instructions went: INC and DEC flags by one table read of the result;
//   ADD, ADC, SUB, SBC and CP from a table by the nine-bit result and one by
//   (a ^ v ^ r) >> 4 for H and overflow: 140.2 million (from 144.8); with
//   flat RAM a word that stays within a page (operands, PUSH, POP, LD rr,(nn),
//   EX (SP),HL) as one 16-bit access and one page test: 131.0 million; PC
//   passed in a full register that the handlers are told never exceeds
//   FFFFh, so no zero extension comes before an access through it: 126.7
//   million; the pairs stored low byte first (register r in slot r ^ 1), so
//   BC, DE and HL are one 16-bit load or store: 125.5 million; PC no longer
//   stored in the context by every instruction, block repeats going back two
//   bytes to the ED byte, as the chip does: 121.7 million, 1.19 times fewer
//   than before this round and 2.17 times fewer than the old core. Whole
//   ZEXDOC by bench/compare.sh, two runs of five and seven pairs (load about
//   1 on 8 cores): 36.85 s against 18.57 s over all twelve, 1.98; median of
//   the pair ratios 2.09, lowest 1.68; the pair in which the old core ran
//   fastest (28.39 s) gave 1.81.
// - the three word fast paths (read, write, push) sharing one page test and
//   one charge: 121.0 million.
// ZEXDOC under ASan and UBSan takes 3 to 4 minutes (193 s in CI; 5 1/2
// minutes two rounds ago, 19 minutes under ASan alone with the old loop).
// GCC compiles the two handler units under ASan and UBSan in 37 s and 45 s
// side by side (460 MB at most), and with -g and full variable tracking alone
// in 9 s and 14 s (320 MB); it needed over 10 GB for the old loop.
// Tried and dropped: A and F passed as the sixth argument instead of the
// opcode (read again from RAM where a field needs it): 192.8 million and
// about 9 % slower, the packing and unpacking outweighing the loads and
// stores; the page checks compiled as branches (-fno-if-conversion): 173.0
// million but 18 % slower, the branches mispredict; the last page kept as
// page * 256 so that the check needs no shift: 176.9 million, no measurable
// change; the Fast set's main page with a handler per entry again (525
// handlers instead of 346, a jump site per opcode): 175.0 million and a fifth
// fewer mispredicted indirect jumps in callgrind's simple branch simulation,
// but no faster on this machine (first 4 billion cycles, alternate runs:
// 3.9 s against 3.6 s), whose predictor tells the shared handlers' targets
// apart by their history. Tried again after this round's changes: 2 % fewer
// host instructions, but the whole ZEXDOC 4 % slower by the median of five
// alternate pairs (5 % faster on the first 4 billion cycles, twelve pairs):
// no clear gain for 179 more handlers. Profile-guided optimisation of the
// handler units, trained on the first 500 million cycles of ZEXDOC: 3 % fewer
// host instructions before this round's changes, 3 % more after them (805.5
// against 783.1 million on the first 100 million cycles), and no gain in time
// that the machine's drift let show; not worth a second build of the core.
// Where handlers are not compiled as sibling calls (GCC makes none under ASan
// and UBSan) each instruction nests a stack frame; RunCycles runs slices of at
// most 4096 cycles, so the depth stays bounded (about 1400 frames with the
// machine's timing, where no instruction costs less than 3 cycles).
//
// Memory timing is inlined rather than reached through function pointers:
// the only timing in use is the R800's, whose costs the Fast set has as
// constants; the Hooked set reads them from the context (CoreDefaults sets
// the page-break penalty to 0).
#include "Z80Core.h"

#include <algorithm>

#include "Z80Handlers.h"

namespace z80 {

namespace {

// Handlers that are not compiled as sibling calls nest one stack frame per
// instruction; slices bound that depth.
constexpr int64_t kSlice = 4096;

bool machineTiming(const CoreContext& c) {
  return c.memory && c.fetchCost == handlers::kFetchCost && c.memoryCost == handlers::kMemoryCost &&
         c.ioCost == handlers::kIoCost && c.pageBreakCost == handlers::kPageBreakCost &&
         c.extra == &kExtraCycles;
}

}  // namespace

uint32_t RunCycles(CoreContext& c, uint32_t budget) {
  const bool fast = machineTiming(c);
  int64_t left = budget;
  while (left > 0) {
    const int64_t slice = std::min(left, kSlice);
    const int64_t rest = fast ? handlers::runSlice<true>(c, slice) : handlers::runSlice<false>(c, slice);
    left -= slice - rest;
  }
  c.cycles = static_cast<uint32_t>(budget - left);
  return c.cycles;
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
  c.reg[RegisterSlot(kA)] = 0;
  c.haltLength = 0;
  c.processorFlags = kAcceptClearsRequest;
  c.iff1 = c.iff2 = 0;
  c.im = 1;
  c.nmiRequest = c.irqRequest = 0;
}

uint8_t GetRegister(const CoreContext& c, int index) { return c.reg[RegisterSlot(index & 7)]; }
void SetRegister(CoreContext& c, int index, uint8_t value) { c.reg[RegisterSlot(index & 7)] = value; }

uint8_t TakeHaltLength(CoreContext& c) {
  const uint8_t length = c.haltLength;
  c.haltLength = 0;
  return length;
}

void SetSp(CoreContext& c, uint16_t sp) { c.sp = sp; }
void SetPc(CoreContext& c, uint16_t pc) { c.pc = pc; }
uint16_t GetPc(const CoreContext& c) { return c.pc; }

}  // namespace z80
