/*
 * Builds the BLOAD file and the ROM image from a compiled binary. The byte layouts are made in
 * memory by MakeBloadFile and MakeRomImage, while WriteBloadHeader and WriteRomImage add the
 * reading, the atomic writing and the error texts. Failures of these steps reach the caller as
 * exceptions; only ParseOrg and FirstCutNonZero answer with an empty optional.
 */
#include "BinaryOutputs.h"

#include "AtomicFile.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace brakel {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void PutWord(std::string& out, unsigned value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

}  // namespace

std::optional<uint16_t> ParseOrg(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    // The prefix is skipped only when a hex digit follows it, so "0x" alone still parses: its 0
    // counts as the number and the x ends it.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        HexDigit(text[i + 2]) >= 0)
        i += 2;
    unsigned value = 0;
    bool any = false;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
        // The mask keeps the value within 20 bits however many digits follow, and the low 16 bits
        // stay exact: "18500" gives 8500h.
        value = (value << 4 | unsigned(HexDigit(text[i]))) & 0xFFFFF;
        any = true;
    }
    if (!any) return std::nullopt;
    return uint16_t(value & 0xFFFF);
}

std::string MakeBloadFile(uint16_t start, std::string_view binary) {
    std::string out;
    out.reserve(binary.size() + 7);
    out += char(0xFE);
    PutWord(out, start);
    // The end address is inclusive: 100h bytes at 8500h end at 85FFh.
    PutWord(out, unsigned(start + binary.size() - 1));
    PutWord(out, start);
    out += binary;
    return out;
}

std::string MakeRomImage(std::string_view binary, size_t romSize) {
    std::string image(binary.substr(0, romSize));
    image.resize(romSize, '\0');
    return image;
}

// The result is an offset into binary, not a count; a binary no longer than romSize gives nothing.
std::optional<size_t> FirstCutNonZero(std::string_view binary, size_t romSize) {
    for (size_t i = romSize; i < binary.size(); ++i)
        if (binary[i] != '\0') return i;
    return std::nullopt;
}

fs::path WithExtension(const fs::path& path, const std::string& extension) {
    fs::path out = path;
    out.replace_extension(extension);
    return out;
}

void CheckFitsAddressSpace(const fs::path& binary, uint16_t start) {
    std::error_code ec;
    const uint64_t size = fs::file_size(binary, ec);
    // A start of 8500h leaves 7B00h, or 31488 bytes. A size that cannot be read passes here and is
    // left to the caller's own read.
    const uint64_t room = 0x10000u - start;
    if (ec || size <= room) return;
    char address[8];
    std::snprintf(address, sizeof address, "%04Xh", unsigned(start));
    throw std::runtime_error(binary.string() + " has " + std::to_string(size) + " bytes, more than any MSX can load: " +
                             "from its start address " + address + " to FFFFh, the end of the 64 KB address space, " +
                             "there is room for " + std::to_string(room) + " bytes.");
}

void WriteBloadHeader(const fs::path& binPath, const fs::path& savedPath, uint16_t start) {
    std::error_code ec;
    if (!fs::is_regular_file(binPath, ec)) throw std::runtime_error("file not found: " + binPath.string());
    // This must come before the rename, so that a binary refused for its size keeps its name.
    CheckFitsAddressSpace(binPath, start);
    // rename replaces an older saved file in one step, so no moment leaves neither.
    fs::rename(binPath, savedPath, ec);
    if (ec) throw std::runtime_error("cannot rename " + binPath.string() + " to " + savedPath.string() + ": " + ec.message());
    std::string why;
    auto binary = platform::ReadFileUpTo(savedPath, 0x10000u - start, &why);
    if (!binary) throw std::runtime_error("cannot read " + savedPath.string() + ": " + why);
    // Until this write succeeds the compiler's binary exists only at savedPath, so a failure here
    // leaves it there.
    platform::WriteFileAtomic(binPath, MakeBloadFile(start, *binary));
}

fs::path WriteRomImage(const fs::path& binPath, size_t romSize) {
    auto binary = platform::ReadFileBytes(binPath);
    if (!binary) throw std::runtime_error("file not found!\n" + binPath.string());
    const fs::path romPath = WithExtension(binPath, ".rom");
    try {
        platform::WriteFileAtomic(romPath, MakeRomImage(*binary, romSize));
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("can't write file!\n") + e.what());
    }
    return romPath;
}

}  // namespace brakel
