// Passwords kept in the editor's settings (the FTP servers' and the database's) are
// stored only in a scrambled form: each byte is XORed with a 128-byte key table from a
// start index, shifted by a small offset, and written as itself when that gives a digit
// or a letter, else as the escape letter "q" and two letters for its two nibbles. The
// stored form is digits and letters only, so it never holds the entry separator "|".
//
// This keeps a password from being read over a shoulder or found by a text search; it
// is not encryption, and anyone with this program can read it back.
//
//   std::string stored = ScramblePassword("secret", 's' & 127);
//   UnscramblePassword(stored, 's' & 127) == "secret"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qelmora {

// The start index of the database password (the FTP servers use the code of the
// entry name's first character AND 127).
constexpr int kDatabaseStartIndex = 42;

std::string ScramblePassword(std::string_view plain, int startIndex);
std::string UnscramblePassword(std::string_view stored, int startIndex);

// The password a stored value stands for, or nullopt when the value is not a form
// ScramblePassword gives (hand-edited, or a password written in plain text) or reads
// back to a text that is not UTF-8: such a value must be kept as it is, never shown
// and stored again as garbage.
std::optional<std::string> ReadScrambledPassword(std::string_view stored, int startIndex);

// The start index of an FTP server entry's password.
int ServerStartIndex(std::string_view name);

}  // namespace qelmora
