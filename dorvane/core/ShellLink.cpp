/*
 * Converts between a ShellLink and the bytes of a link file. Writing appends front to back and
 * fills in the block size and one offset once they are known; parsing moves one position through
 * the optional blocks in the order of their flags, so each block must be stepped over exactly. The
 * target is stored both as raw bytes and as UTF-16, and LinkPathText decides on both sides whether
 * the two agree. The file functions add the existence check, the size limit and the path in error
 * messages.
 */
#include "ShellLink.h"

#include "SjisLossless.h"
#include "UnicodeConverters.h"

#include "AtomicFile.h"
#include "ShownName.h"
#include "Utf8Text.h"

#include <sys/stat.h>

#include <array>
#include <fcntl.h>
#include <unistd.h>

namespace dorvane {

namespace {

constexpr uint32_t kHeaderSize = 0x4C;
constexpr uint8_t kClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
enum : uint32_t {
    HasLinkTargetIDList = 0x1, HasLinkInfo = 0x2, HasName = 0x4, HasRelativePath = 0x8,
    HasWorkingDir = 0x10, HasArguments = 0x20, HasIconLocation = 0x40, IsUnicode = 0x80,
};
// Nine 32-bit fields: seven found in every link information block, plus the two UTF-16 offsets.
constexpr uint32_t kLinkInfoHeaderSize = 0x24;  // with the UTF-16 path offsets
constexpr uint32_t kVolumeIdSize = 0x11;        // +0 size +4 type +8 serial +12 label offset, "\0"

// Written byte by byte, so the result is little-endian whatever the host's byte order.
void PutU16(std::string& b, uint16_t v) {
    b += char(v & 0xFF);
    b += char(v >> 8);
}
void PutU32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
}
// Overwrites bytes already present; b must reach at least to at + 4.
void SetU32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    for (char32_t c : DecodeUtf8(utf8)) {
        // Code points past 16 bits become a surrogate pair: U+1F600 leaves 0xF600, which gives
        // D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view text) {
    std::u32string cps;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The ++i consumes the second half of a pair. A half on its own becomes U+FFFD, because
        // EncodeUtf8 would turn U+DC80..U+DCFF into single raw bytes.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        cps += c;
    }
    return EncodeUtf8(cps);
}

void PutUtf16z(std::string& b, std::string_view utf8) {
    for (char16_t u : ToUtf16(utf8)) PutU16(b, u);
    PutU16(b, 0);
}

void PutStringData(std::string& b, std::string_view utf8) {
    std::u16string u = ToUtf16(utf8);
    // The count is in UTF-16 units and no terminator follows: "ab" is 02 00 61 00 62 00. Count and
    // loop share the 0xFFFF limit, so a longer text is cut without throwing off the fields after
    // it.
    PutU16(b, uint16_t(std::min<size_t>(u.size(), 0xFFFF)));
    for (size_t i = 0; i < u.size() && i < 0xFFFF; ++i) PutU16(b, u[i]);
}

// Bounds-checked reader over the file's bytes.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_b(bytes) {}
    // Compares by subtraction because at + n could wrap around with a huge length taken from the
    // file.
    bool has(size_t at, size_t n) const { return at <= m_b.size() && n <= m_b.size() - at; }
    // Checks nothing: callers must have covered the bytes with has(). The uint8_t casts keep bytes
    // from 0x80 up from being sign-extended.
    uint16_t u16(size_t at) const { return uint8_t(m_b[at]) | uint16_t(uint8_t(m_b[at + 1])) << 8; }
    uint32_t u32(size_t at) const { return u16(at) | uint32_t(u16(at + 2)) << 16; }
    // NUL-terminated text inside [at, end); nullopt when it runs out.
    std::optional<std::string> ansiz(size_t at, size_t end) const {
        std::string s;
        for (size_t i = at; i < end && i < m_b.size(); ++i) {
            if (m_b[i] == 0) return s;
            s += m_b[i];
        }
        return std::nullopt;
    }
    std::optional<std::u16string> utf16z(size_t at, size_t end) const {
        std::u16string s;
        // Both bytes of a unit must lie before end, so a zero split by the block's edge does not
        // terminate the text.
        for (size_t i = at; i + 1 < end && has(i, 2); i += 2) {
            char16_t c = u16(i);
            if (c == 0) return s;
            s += c;
        }
        return std::nullopt;
    }
    size_t size() const { return m_b.size(); }

private:
    std::string_view m_b;
};

std::string AnsiToUtf8(const std::string& s) {
    // Our own links write UTF-8 there; a Windows link's ANSI text is in the code page
    // of the Windows that made it, for the links this suite meets Japanese (CP932).
    std::u32string cps = DecodeUtf8(s);
    // DecodeUtf8 reports a byte that is not UTF-8 as U+DC80..U+DCFF; a single one sends the whole
    // text to the Shift_JIS reading.
    bool broken = false;
    for (char32_t c : cps) broken = broken || (c >= 0xDC80 && c <= 0xDCFF);
    if (!broken) return s;
    // Each conversion runs twice: with a null destination to learn the length, then into a buffer
    // with spare room that is cut back to that length.
    const std::ptrdiff_t units = encoding::SjisToUtf16(nullptr, s.c_str(), 0);
    std::u16string utf16(size_t(units) + 4, u'\0');
    encoding::SjisToUtf16(utf16.data(), s.c_str(), units + 4);
    utf16.resize(size_t(units));
    const std::ptrdiff_t bytes = encoding::Utf16ToUtf8(nullptr, utf16.c_str(), 0);
    std::string out(size_t(bytes) + 4, '\0');
    encoding::Utf16ToUtf8(out.data(), utf16.c_str(), bytes + 4);
    out.resize(size_t(bytes));
    return out;
}

// The text a link's Unicode path holds for the target's bytes: the bytes themselves when
// they are UTF-8, else their Shift_JIS reading when every byte belongs to a character
// (the ANSI path keeps the bytes, and a reader takes them when both agree). Nullopt for
// bytes that are neither: no Unicode text would lead back to them.
std::optional<std::string> LinkPathText(std::string_view bytes) {
    bool utf8 = true;
    for (char32_t c : DecodeUtf8(bytes)) utf8 = utf8 && !(c >= 0xDC80 && c <= 0xDCFF);
    if (utf8) return std::string(bytes);
    // A byte that fits no Shift_JIS character comes back as a code point from kSjisPrivateBase up,
    // and one of those rejects the whole name.
    const std::u32string text = encoding::SjisToUnicodeLossless(bytes);
    for (char32_t c : text)
        if (c >= encoding::kSjisPrivateBase) return std::nullopt;
    return EncodeUtf8(text);
}

// The false result lets bool functions return the call directly; functions returning an optional
// ignore it and return nullopt themselves.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

WndState ShellLink::wndState() const {
    return showCommand == 3 ? WndState::Maximize : showCommand == 7 ? WndState::Minimize : WndState::Normal;
}

void ShellLink::setWndState(WndState state) {
    // Normal is kept as 5 in memory, but MakeShellLinkBytes writes it as 1.
    showCommand = state == WndState::Maximize ? 3 : state == WndState::Minimize ? 7 : 5;
}

std::optional<std::string> MakeShellLinkBytes(const ShellLink& link) {
    const std::optional<std::string> targetText = LinkPathText(link.target);
    if (!targetText) return std::nullopt;
    // IsUnicode is set even when no text field follows, matching the UTF-16 that PutStringData
    // writes.
    uint32_t flags = HasLinkInfo | IsUnicode;
    if (!link.workDir.empty()) flags |= HasWorkingDir;
    if (!link.arguments.empty()) flags |= HasArguments;
    if (!link.iconPath.empty()) flags |= HasIconLocation;

    struct stat st {};
    // The target need not exist: without it the link gets the archive attribute, zero times and
    // size 0.
    const bool known = stat(link.target.c_str(), &st) == 0;
    std::string b;
    PutU32(b, kHeaderSize);
    b.append(reinterpret_cast<const char*>(kClsid), 16);
    PutU32(b, flags);
    PutU32(b, known && S_ISDIR(st.st_mode) ? 0x10 : 0x20);  // directory / archive
    // Windows file times count 100 ns steps from 1601, which is 11644473600 seconds before the
    // Unix epoch. Second 1 becomes 116444736010000000.
    auto fileTime = [](int64_t unix) { return uint64_t(unix + 11644473600LL) * 10000000ULL; };
    // The slots are creation, access and write time; the inode change time fills the creation
    // slot. A time of 0 is written as 0, not converted to 1970.
    for (int64_t t : {known ? int64_t(st.st_ctime) : 0, known ? int64_t(st.st_atime) : 0,
                      known ? int64_t(st.st_mtime) : 0}) {
        uint64_t ft = t ? fileTime(t) : 0;
        PutU32(b, uint32_t(ft));
        PutU32(b, uint32_t(ft >> 32));
    }
    PutU32(b, known && S_ISREG(st.st_mode) ? uint32_t(std::min<uint64_t>(st.st_size, 0xFFFFFFFF)) : 0);
    PutU32(b, uint32_t(link.iconIndex));
    PutU32(b, link.showCommand == 3 || link.showCommand == 7 ? link.showCommand : 1);
    PutU16(b, (link.hotKey & 0xFF) ? link.hotKey : 0);
    // Reserved fields: 66 bytes are written so far, and 2 + 4 + 4 more complete the 76-byte
    // header.
    PutU16(b, 0);
    PutU32(b, 0);
    PutU32(b, 0);

    // LinkInfo
    const size_t info = b.size();
    std::string body;
    // For the target "/w/a" the volume is at 36, the path at 36 + 17 = 53, the suffix at 53 + 4 +
    // 1 = 58 and the UTF-16 path at 59. The appends below must keep to this layout.
    const uint32_t volumeAt = kLinkInfoHeaderSize;
    const uint32_t baseAt = volumeAt + kVolumeIdSize;
    const uint32_t suffixAt = baseAt + uint32_t(link.target.size()) + 1;
    const uint32_t baseUnicodeAt = suffixAt + 1;
    PutU32(b, 0);  // size, set below
    PutU32(b, kLinkInfoHeaderSize);
    PutU32(b, 1);  // VolumeIDAndLocalBasePath
    PutU32(b, volumeAt);
    PutU32(b, baseAt);
    PutU32(b, 0);
    PutU32(b, suffixAt);
    PutU32(b, baseUnicodeAt);
    PutU32(b, 0);  // unicode suffix, set below
    PutU32(b, kVolumeIdSize);
    PutU32(b, 3);  // DRIVE_FIXED
    PutU32(b, 0);
    // The label offset points at the single zero byte that follows, an empty label.
    PutU32(b, 0x10);
    b += '\0';
    b += link.target;
    b += '\0';
    b += '\0';  // common path suffix
    PutUtf16z(b, *targetText);
    // Only now is the length of the UTF-16 path known. For "/w/a" it takes 10 bytes from 59, so
    // its suffix starts at 69 and the whole block measures 71.
    SetU32(b, info + 32, uint32_t(b.size() - info));
    PutU16(b, 0);  // unicode common path suffix
    SetU32(b, info, uint32_t(b.size() - info));

    // The order is fixed by the format, and ParseShellLink reads the fields back in the same one.
    if (flags & HasWorkingDir) PutStringData(b, link.workDir);
    if (flags & HasArguments) PutStringData(b, link.arguments);
    if (flags & HasIconLocation) PutStringData(b, link.iconPath);
    PutU32(b, 0);  // terminal block
    return b;
}

std::optional<ShellLink> ParseShellLink(std::string_view bytes, std::string* error) {
    Reader r(bytes);
    // The length test comes first, so the reads here and at the fixed offsets below stay inside
    // the 76 bytes.
    if (!r.has(0, kHeaderSize) || r.u32(0) != kHeaderSize || bytes.substr(4, 16) != std::string_view(reinterpret_cast<const char*>(kClsid), 16)) {
        Fail(error, "not a shell link (bad header)");
        return std::nullopt;
    }
    ShellLink link;
    const uint32_t flags = r.u32(20);
    link.iconIndex = int32_t(r.u32(56));
    link.showCommand = r.u32(60);
    link.hotKey = r.u16(64);
    size_t at = kHeaderSize;
    if (flags & HasLinkTargetIDList) {
        // The list's 16-bit length does not count itself, hence the extra 2 when checking and when
        // stepping over it.
        if (!r.has(at, 2) || !r.has(at + 2, r.u16(at))) {
            Fail(error, "the item-ID list runs past the end");
            return std::nullopt;
        }
        at += 2 + r.u16(at);
    }
    if (flags & HasLinkInfo) {
        if (!r.has(at, 28)) {
            Fail(error, "the link information is cut short");
            return std::nullopt;
        }
        const uint32_t size = r.u32(at), headerSize = r.u32(at + 4), infoFlags = r.u32(at + 8);
        // Once this passes, the whole block lies inside the file and end is a valid limit for the
        // text reads.
        if (size < 28 || headerSize < 28 || headerSize > size || !r.has(at, size)) {
            Fail(error, "the link information has a bad size");
            return std::nullopt;
        }
        const size_t end = at + size;
        // Without this flag the block names no local path; target stays empty and is refused at
        // the end.
        if (infoFlags & 1) {
            std::optional<std::string> ansi, path;
            // A missing or stray ANSI offset is no error yet, since the UTF-16 path may still
            // supply the target.
            if (const uint32_t off = r.u32(at + 16); off != 0 && off < size) ansi = r.ansiz(at + off, end);
            // The field at 28 exists only in the longer header; a header of at least 0x24 bytes
            // that fits the block also makes it readable.
            if (headerSize >= 0x24 && r.u32(at + 28) != 0) {
                uint32_t off = r.u32(at + 28);
                if (off >= size) {
                    Fail(error, "the link's path lies outside its information block");
                    return std::nullopt;
                }
                if (auto u = r.utf16z(at + off, end)) path = FromUtf16(*u);
                // The ANSI bytes when they read as the same text: a name that is not
                // UTF-8 keeps its own bytes.
                if (path && ansi && LinkPathText(*ansi) == *path) path = ansi;
            } else {
                if (r.u32(at + 16) >= size) {
                    Fail(error, "the link's path lies outside its information block");
                    return std::nullopt;
                }
                if (ansi) path = AnsiToUtf8(*ansi);
            }
            if (!path) {
                Fail(error, "the link's path is not terminated");
                return std::nullopt;
            }
            link.target = *path;
        }
        // Continues from the declared size, not from the last byte read, so unused parts of the
        // block are skipped.
        at = end;
    }
    const bool unicode = flags & IsUnicode;
    // Reads one counted text at the current position and moves past it. With a null out the text
    // is still measured and skipped, which keeps the next field aligned.
    auto readString = [&](std::string* out) -> bool {
        if (!r.has(at, 2)) return false;
        size_t count = r.u16(at);
        // The count is in characters, so UTF-16 text takes twice as many bytes.
        size_t bytesLen = unicode ? count * 2 : count;
        if (!r.has(at + 2, bytesLen)) return false;
        if (unicode) {
            std::u16string u;
            for (size_t i = 0; i < count; ++i) u += char16_t(r.u16(at + 2 + 2 * i));
            if (out) *out = FromUtf16(u);
        } else if (out) {
            *out = AnsiToUtf8(std::string(bytes.substr(at + 2, count)));
        }
        at += 2 + bytesLen;
        return true;
    };
    // Listed in file order. The name and relative path are not kept, but must be passed to reach
    // the three that are.
    const std::pair<uint32_t, std::string*> strings[] = {{HasName, nullptr},
                                                          {HasRelativePath, nullptr},
                                                          {HasWorkingDir, &link.workDir},
                                                          {HasArguments, &link.arguments},
                                                          {HasIconLocation, &link.iconPath}};
    for (const auto& [flag, out] : strings) {
        if ((flags & flag) && !readString(out)) {
            Fail(error, "the link's text fields run past the end");
            return std::nullopt;
        }
    }
    if (link.target.empty()) {
        Fail(error, "the link holds no local path");
        return std::nullopt;
    }
    return link;
}

bool WriteShellLinkFile(const std::string& path, const ShellLink& link, std::string* error) {
    struct stat st {};
    // lstat does not follow symbolic links, so even a dangling one counts as existing and is left
    // alone.
    if (lstat(path.c_str(), &st) == 0) return Fail(error, ShownPathText(path) + " exists already");
    // The bytes are built before the file is written, so a refused target leaves nothing on disk.
    const std::optional<std::string> bytes = MakeShellLinkBytes(link);
    if (!bytes)
        return Fail(error, "Cannot make a link to " + ShownPathText(link.target) +
                               ": the name is neither UTF-8 nor Shift_JIS, and a link names its target as text");
    try {
        platform::WriteFileAtomic(path, *bytes);
    } catch (const std::exception& e) {
        return Fail(error, e.what());
    }
    return true;
}

std::optional<ShellLink> ReadShellLinkFile(const std::string& path, std::string* error) {
    // A link is a few KB; a bigger file is refused without being taken into memory.
    auto start = platform::ReadFileStart(path, kMaxShellLinkBytes + 1);
    if (!start) {
        Fail(error, path + " cannot be read");
        return std::nullopt;
    }
    if (start->fileSize > kMaxShellLinkBytes) {
        Fail(error, path + ": " + std::to_string(start->fileSize) + " bytes is too big for a link file (at most " +
                        std::to_string(kMaxShellLinkBytes / 1024) + " KB)");
        return std::nullopt;
    }
    std::string why;
    // Parsing reports only the problem itself; the path is put in front of it here.
    auto link = ParseShellLink(start->bytes, &why);
    if (!link) Fail(error, path + ": " + why);
    return link;
}

}  // namespace dorvane
