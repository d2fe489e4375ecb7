/*
 * Builds, grows and reads a list of file names held in one heap block, whose handle is a plain
 * pointer to its GlobalBlock. A list starts with NewDropFileMem and grows by one AddDropFileMem
 * call per name, which finds the end by walking the names. The query functions keep no index: each
 * call parses the whole block again through ParseNames, which checks every position against the
 * block's size.
 */
#include "DropFileBlock.h"

#include "TextUtil.h"

#include <cstring>
#include <new>

namespace platform {

struct GlobalBlock {
    std::vector<uint8_t> bytes;
};

namespace {

// Little-endian whatever the host's byte order; a field that runs past the end reads as 0, so a
// block too short for the wide flag counts as ANSI.
uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
    if (at + 4 > b.size()) return 0;
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The names of a block in either header form. The 20-byte form keeps its wide flag at
// +16; the 16-byte form stores 1 at +12 and has no flag, so its names are ANSI.
std::vector<std::string> ParseNames(const std::vector<uint8_t>& b) {
    std::vector<std::string> names;
    if (b.size() < 16) return names;
    size_t pos = ReadU32(b, 0);
    // The offset of the first name tells the header forms apart: at 16, the bytes at +16 already
    // belong to a name and must not be taken for the flag.
    bool wide = pos >= 20 && ReadU32(b, 16) != 0;
    if (pos > b.size()) return names;
    if (!wide) {
        while (pos < b.size() && b[pos] != 0) {
            std::string name;
            while (pos < b.size() && b[pos] != 0) name += char(b[pos++]);
            names.push_back(std::move(name));
            ++pos;
        }
        return names;
    }
    auto unit = [&](size_t at) -> char16_t { return char16_t(b[at] | (b[at + 1] << 8)); };
    while (pos + 1 < b.size() && unit(pos) != 0) {
        std::string name;
        while (pos + 1 < b.size() && unit(pos) != 0) {
            char32_t cp = unit(pos);
            pos += 2;
            if (cp >= 0xD800 && cp <= 0xDBFF && pos + 1 < b.size() && unit(pos) >= 0xDC00 &&
                unit(pos) <= 0xDFFF) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A
                // half without its partner becomes U+FFFD below, and the unit after it is then
                // read on its own.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(pos) - 0xDC00);
                pos += 2;
            } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                cp = 0xFFFD;
            }
            AppendUtf8(name, cp);
        }
        names.push_back(std::move(name));
        pos += 2;
    }
    return names;
}

}  // namespace

HGLOBAL GlobalAlloc(size_t size) {
    auto* h = new (std::nothrow) GlobalBlock;
    if (!h) return nullptr;
    try {
        h->bytes.assign(size, 0);
    } catch (const std::bad_alloc&) {
        delete h;
        return nullptr;
    }
    return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, size_t size) {
    if (!h) return nullptr;
    try {
        // Resizes inside the same GlobalBlock, so the handle stays the same, but the bytes may
        // move: a pointer taken earlier from GlobalLock is no longer valid.
        h->bytes.resize(size, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return h;
}

void GlobalFree(HGLOBAL h) { delete h; }
size_t GlobalSize(HGLOBAL h) { return h ? h->bytes.size() : 0; }
uint8_t* GlobalLock(HGLOBAL h) { return h ? h->bytes.data() : nullptr; }

HGLOBAL NewDropFileMem() {
    // The 16 header bytes plus one zero byte, the final empty name of a list without names.
    HGLOBAL h = GlobalAlloc(17);
    if (!h) return nullptr;
    h->bytes[0] = 16;
    h->bytes[12] = 1;
    return h;
}

HGLOBAL AddDropFileMem(HGLOBAL h, std::string_view name) {
    if (!h || name.find('\0') != std::string_view::npos) return nullptr;
    const auto& b = h->bytes;
    // Walk to the final empty name; the used length runs up to and including it.
    size_t pos = size_t(b.size() > 1 ? (b[0] | (b[1] << 8)) : 0);
    while (pos < b.size() && b[pos] != 0) {
        while (pos < b.size() && b[pos] != 0) ++pos;
        ++pos;
    }
    if (pos >= b.size()) return nullptr;  // no final empty name: not a block we built
    size_t used = pos + 1;
    // The new name overwrites the final empty name, and the zeroed last byte becomes the new one.
    // Adding "a.c" to a fresh block: used is 17, grown 21, the name fills 16 to 18, its NUL is 19
    // and the final empty name 20.
    size_t grown = used + name.size() + 1;
    if (grown > kMaxDropBlockSize) return nullptr;
    if (!GlobalReAlloc(h, grown)) return nullptr;
    std::memcpy(h->bytes.data() + used - 1, name.data(), name.size());
    h->bytes[used - 1 + name.size()] = 0;
    return h;
}

uint32_t DragQueryFile(HGLOBAL h, uint32_t index, char* buf, uint32_t size) {
    if (!h) return 0;
    auto names = ParseNames(h->bytes);
    if (index == 0xFFFFFFFFu) return uint32_t(names.size());
    if (index >= names.size()) return 0;
    const std::string& name = names[index];
    if (!buf) return uint32_t(name.size());
    if (size == 0) return 0;
    // Room is kept for the NUL, and a cut name returns the count copied: "abcdef" with size 4
    // gives "abc" and 3.
    uint32_t n = std::min<uint32_t>(uint32_t(name.size()), size - 1);
    std::memcpy(buf, name.data(), n);
    buf[n] = 0;
    return n;
}

std::vector<std::string> DragQueryFiles(HGLOBAL h) { return h ? ParseNames(h->bytes) : std::vector<std::string>{}; }

void DragFinish(HGLOBAL h) { GlobalFree(h); }

std::vector<uint8_t> BlockBytes(HGLOBAL h) { return h ? h->bytes : std::vector<uint8_t>{}; }

HGLOBAL BlockFromBytes(const std::vector<uint8_t>& bytes) {
    HGLOBAL h = GlobalAlloc(0);
    if (h) h->bytes = bytes;
    return h;
}

}  // namespace platform
