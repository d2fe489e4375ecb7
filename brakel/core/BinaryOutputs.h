// The launcher's two outputs of a compiled binary.
//
// BLOAD file: what MSX BASIC's BLOAD "name",R expects. Little-endian:
//   +0 FEh   +1 start address   +3 end address (start + size - 1)   +5 execution address
//   +7 the binary's bytes, unchanged.
// Only the low 16 bits of the addresses are kept. A binary that would run past FFFFh
// from its start address fits no MSX: the files are refused by their size
// (CheckFitsAddressSpace) before they are read.
//
// ROM image: exactly the ROM size, the binary padded with zero bytes or cut. Only
// zero bytes are cut without a word; the caller asks before cutting any other.
//
//   auto org = ParseOrg("8500");                     // 0x8500
//   WriteBloadHeader("a.bin", "a.org", *org);         // a.org: compiler's file, a.bin: BLOAD file
//   auto rom = WriteRomImage("a.bin", 16384);         // a.rom
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brakel {

// A hexadecimal address as "%x" scans it: leading blanks, an optional 0x, the digits up
// to the first other character. Nothing when there is no digit.
std::optional<uint16_t> ParseOrg(std::string_view text);

std::string MakeBloadFile(uint16_t start, std::string_view binary);
std::string MakeRomImage(std::string_view binary, size_t romSize);
// Where the first byte that the ROM size would cut off and that is not zero lies:
// zeros past the end (a variable area assembled at RAM addresses) are cut silently.
std::optional<size_t> FirstCutNonZero(std::string_view binary, size_t romSize);

// path with its extension replaced ("a/b.bin", ".org" -> "a/b.org").
std::filesystem::path WithExtension(const std::filesystem::path& path, const std::string& extension);

// Throws std::runtime_error naming the binary and its size when, loaded at start, it
// would run past FFFFh, the end of the MSX's 64 KB address space. Only the size is
// looked at.
void CheckFitsAddressSpace(const std::filesystem::path& binary, uint16_t start);

// The compiler's file moves to savedPath (an older one there is replaced) and binPath
// receives the BLOAD file. Throws std::runtime_error naming the file on any failure.
void WriteBloadHeader(const std::filesystem::path& binPath, const std::filesystem::path& savedPath,
                      uint16_t start);

// Writes the image beside the binary with the extension ".rom" and returns its path.
// Throws std::runtime_error with "file not found!" or "can't write file!" and the path.
std::filesystem::path WriteRomImage(const std::filesystem::path& binPath, size_t romSize);

}  // namespace brakel
