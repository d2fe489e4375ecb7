// The data a drag out of the file list carries: the 20-byte file-drop block that
// drop targets of the suite read, and the URI list that every Linux program reads; and
// the paths a dropped URI list names, as bytes.
//
// The 20-byte block, little-endian:
//   +0  u32 offset of the first name (20)   +4 u32 x (0)   +8 u32 y (0)
//   +12 u32 non-client flag (0)             +16 u32 wide flag
//   +20 the names, each with its terminator, then one empty name
// Wide: names in UTF-16 (2-byte units, terminator 2 bytes); narrow: bytes as they
// stand (UTF-8 on Linux, terminator 1 byte). Names are never cut, however long.
//
// Leaves out: the 16-byte form the hand-off posts (platform's NewDropFileMem and
// AddDropFileMem build that one).
//
//   auto block = BuildDropFiles({"/home/me/a.bas"});  // wide, 20 + 2*15 + 2 bytes
//   std::string uris = UriListFromPaths({"/home/me/a b.bas"});
//   // "file:///home/me/a%20b.bas\r\n"
//   PathsFromUriList("file:///tmp/dir%E9\r\n")  // {"/tmp/dir\xE9"}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane {

inline constexpr size_t kDropFilesHeaderSize = 20;

// UTF-16 form of strict UTF-8; nullopt when the text is not valid UTF-8 (overlong
// forms, surrogates and code points above U+10FFFF are not valid).
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

// The block in the wide form when every name is valid UTF-8; otherwise in the narrow
// form, whose names keep their bytes exactly (a Linux name need not be UTF-8, and a
// wrong name in the wide form would point at another file). A name holding a NUL
// cannot be carried: nullopt.
std::optional<std::vector<uint8_t>> BuildDropFiles(const std::vector<std::string>& names);
// One form on request; nullopt when a name does not fit it.
std::optional<std::vector<uint8_t>> BuildDropFiles(const std::vector<std::string>& names, bool wide);

// "text/uri-list": one "file://" URI per absolute path, each line ended by CR LF.
// Every byte but the unreserved characters and "/" is percent-encoded, so blanks,
// "%", "#", "?" and names that are not UTF-8 all survive.
std::string UriListFromPaths(const std::vector<std::string>& paths);
// One path's "file://" URI in that form (no line end).
std::string FileUriFromPath(std::string_view path);

// The local path a "file:" URI names, percent-decoded to bytes (a name need not be
// UTF-8, so "%E9" is the byte E9); "file:/p", "file:///p" and "file://localhost/p" are
// local. Nullopt for another scheme or host, a relative path, or a NUL in the path.
std::optional<std::string> PathFromFileUri(std::string_view uri);
// The local paths of a "text/uri-list" in order; comment lines ("#") and URIs that
// name no local path are left out.
std::vector<std::string> PathsFromUriList(std::string_view list);

}  // namespace dorvane
