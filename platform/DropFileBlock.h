// Dropped-file block: the file list one program of the suite hands to another window,
// as if the user had dropped the files there. Layout, little-endian:
//   +0  u32 offset of the first name (16)    +4 u32 x (0)   +8 u32 y (0)
//   +12 u32 1 (the 16-byte form) / the 20-byte DROPFILES form has +16 u32 wide flag
//   then NUL-terminated names and a final empty name.
// The memory stands in for movable global memory: a handle owns a growable byte block;
// a posted block belongs to the receiver, which releases it with DragFinish.
//
//   HGLOBAL h = NewDropFileMem();
//   HGLOBAL grown = AddDropFileMem(h, "/home/me/a.bas");
//   if (!grown) { GlobalFree(h); return; }
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

HGLOBAL GlobalAlloc(size_t size);  // zero-initialised; null on failure
HGLOBAL GlobalReAlloc(HGLOBAL h, size_t size);  // new bytes zero; null leaves h intact
void GlobalFree(HGLOBAL h);
size_t GlobalSize(HGLOBAL h);
uint8_t* GlobalLock(HGLOBAL h);

// A list larger than this is refused (null), so a runaway selection cannot grow the
// block without bound; far above anything a user selects.
constexpr size_t kMaxDropBlockSize = 16 * 1024 * 1024;

HGLOBAL NewDropFileMem();
// Appends one name (no NUL inside); returns the grown block, which may be another
// handle. Null when growing fails or the name holds a NUL; h then still owns the
// unchanged list.
HGLOBAL AddDropFileMem(HGLOBAL h, std::string_view name);

// As the platform's drop query: index 0xFFFFFFFF gives the number of names; otherwise
// copies name `index` into buf (at most size-1 bytes and a NUL) and returns its length,
// or with a null buf only returns the length. Reads both header forms (names in UTF-16
// when the wide flag of the 20-byte form is set, returned as UTF-8). A malformed block
// never reads outside itself: a name cut by the block's end ends there.
uint32_t DragQueryFile(HGLOBAL h, uint32_t index, char* buf, uint32_t size);
std::vector<std::string> DragQueryFiles(HGLOBAL h);
void DragFinish(HGLOBAL h);

std::vector<uint8_t> BlockBytes(HGLOBAL h);
HGLOBAL BlockFromBytes(const std::vector<uint8_t>& bytes);

}  // namespace platform
