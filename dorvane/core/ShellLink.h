// Windows shell links (".lnk"), written and read by our own code so that links made
// here open on Windows and in tools such as lnkinfo, and links from there open here.
//
// Written: the 76-byte header, a LinkInfo with a fixed-disk VolumeID and the target as
// local base path (ANSI and UTF-16), then the working folder, arguments and icon
// location as UTF-16 string data, and the terminal block. No item-ID list: the path
// form is what every reader understands.
//
// A target that is not UTF-8 (a Linux name need not be) is written with its bytes as
// the ANSI path and their Shift_JIS reading as the Unicode path; a target whose bytes
// are neither UTF-8 nor Shift_JIS has no text that leads back to it and is refused.
//
// Read: any link with a LinkInfo local base path; the item-ID list and extra blocks are
// skipped. The ANSI path's bytes are the target when they read as the Unicode path's
// text (so such a target reads back as its bytes), else the Unicode path is. Text
// stored only in the ANSI form is read as UTF-8 when it is valid UTF-8 (our own links),
// else as CP932 (a Japanese Windows). A link file is outside input: every size and offset is checked against the
// bytes, and a damaged file gives an error naming the problem, never a read past the end.
//
// Layout facts: little-endian; CLSID 00021401-0000-0000-C000-000000000046; ShowCommand
// is 1 (normal), 3 (maximised) or 7 (minimised, not activated), anything else reads as
// normal; the hot key is the virtual-key code in the low byte and Shift 1 / Ctrl 2 /
// Alt 4 in the high byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dorvane {

enum class WndState { Normal, Maximize, Minimize };

struct ShellLink {
    std::string target;  // LinkPath
    std::string workDir;
    std::string arguments;
    std::string iconPath;
    int32_t iconIndex = 0;
    uint32_t showCommand = 1;
    uint16_t hotKey = 0;

    WndState wndState() const;
    void setWndState(WndState state);  // Normal 5 (shown), Maximize 3, Minimize 7
};

inline constexpr uint16_t kHotKeyShift = 0x100, kHotKeyControl = 0x200, kHotKeyAlt = 0x400;

// The bytes of a link; a hot key without a key code is written as 0. Nullopt when the
// target is neither UTF-8 nor Shift_JIS.
std::optional<std::string> MakeShellLinkBytes(const ShellLink& link);
// Nullopt with *error set when the bytes are not a link we can read.
std::optional<ShellLink> ParseShellLink(std::string_view bytes, std::string* error = nullptr);

// Writes path atomically; refuses (false, *error) to replace anything that exists, and
// a target MakeShellLinkBytes cannot write.
bool WriteShellLinkFile(const std::string& path, const ShellLink& link, std::string* error = nullptr);
// Reads at most kMaxShellLinkBytes: a larger file is refused as no link.
inline constexpr size_t kMaxShellLinkBytes = 256 * 1024;
std::optional<ShellLink> ReadShellLinkFile(const std::string& path, std::string* error = nullptr);

}  // namespace dorvane
