#include "PasswordScrambler.h"

#include "SettingsList.h"

#include <array>
#include <cstdint>

namespace qelmora {

namespace {

// Random bytes, fixed for good: every stored password depends on them.
constexpr std::array<uint8_t, 128> kKey = {
    0x97, 0xB8, 0x2A, 0x88, 0xCE, 0x2A, 0x79, 0x94, 0x16, 0xA3, 0xDB, 0xB0, 0x00, 0x67, 0x33, 0x97,
    0x09, 0x08, 0xE7, 0x63, 0x77, 0x12, 0x30, 0x05, 0x9D, 0x30, 0x3D, 0xB9, 0xBF, 0x58, 0x45, 0xB3,
    0x54, 0x8B, 0x9E, 0xE3, 0x20, 0xED, 0x4C, 0xA0, 0x29, 0x69, 0xEB, 0x87, 0xFA, 0x97, 0xDE, 0xCA,
    0x63, 0x72, 0x01, 0xEE, 0x92, 0x5A, 0x33, 0xEB, 0xFC, 0x4A, 0x7E, 0x53, 0x60, 0x45, 0x14, 0x74,
    0x19, 0x43, 0xC4, 0x0E, 0x3E, 0x70, 0x52, 0x6A, 0x64, 0x03, 0x0E, 0x3A, 0x03, 0xB1, 0x7D, 0xC7,
    0xAB, 0x13, 0x47, 0x76, 0x27, 0x99, 0xD1, 0xD1, 0x2E, 0xE5, 0x88, 0x4C, 0x5D, 0xD7, 0xE0, 0x2F,
    0xAA, 0x11, 0xFD, 0x22, 0x84, 0xE6, 0x3A, 0xFB, 0x44, 0x0F, 0x8A, 0xF9, 0x27, 0xB1, 0xD0, 0x21,
    0xD4, 0xDB, 0x4E, 0x25, 0xAD, 0xF1, 0x16, 0x36, 0x29, 0x25, 0x8A, 0xEA, 0x83, 0x2B, 0x92, 0x13,
};
constexpr uint8_t kOffset = 7;
constexpr char kEscape = 'q';
constexpr std::string_view kHigh = "KLMNOPRSTUVWXYZA";  // capitals
constexpr std::string_view kLow = "abcdefghijklmnop";   // small letters, never the escape
static_assert(kHigh.size() == 16 && kLow.size() == 16 && kLow.find(kEscape) == std::string_view::npos);

bool StandsForItself(uint8_t v) {
    return (v >= '0' && v <= '9') || (v >= 'A' && v <= 'Z') || (v >= 'a' && v <= 'z' && v != kEscape);
}

int Wrap(int index) { return ((index % 128) + 128) % 128; }

}  // namespace

std::string ScramblePassword(std::string_view plain, int startIndex) {
    std::string out;
    int k = Wrap(startIndex);
    for (unsigned char p : plain) {
        const uint8_t v = uint8_t((p ^ kKey[k]) + kOffset);
        k = (k + 1) % 128;
        if (StandsForItself(v)) {
            out += char(v);
        } else {
            out += kEscape;
            out += kHigh[v >> 4];
            out += kLow[v & 15];
        }
    }
    return out;
}

std::string UnscramblePassword(std::string_view stored, int startIndex) {
    std::string out;
    int k = Wrap(startIndex);
    for (size_t i = 0; i < stored.size(); ++i) {
        uint8_t v = uint8_t(stored[i]);
        if (stored[i] == kEscape && i + 2 < stored.size()) {
            // A letter outside its run (a hand-edited value) reads as nibble 0.
            const size_t high = kHigh.find(stored[i + 1]), low = kLow.find(stored[i + 2]);
            v = uint8_t(16 * (high == std::string_view::npos ? 0 : high) + (low == std::string_view::npos ? 0 : low));
            i += 2;
        }
        out += char(uint8_t(v - kOffset) ^ kKey[k]);
        k = (k + 1) % 128;
    }
    return out;
}

std::optional<std::string> ReadScrambledPassword(std::string_view stored, int startIndex) {
    // Every password has exactly one stored form, so a value that does not come back
    // unchanged was not made by ScramblePassword.
    std::string plain = UnscramblePassword(stored, startIndex);
    if (ScramblePassword(plain, startIndex) != stored || !platform::IsValidUtf8(plain)) return std::nullopt;
    return plain;
}

int ServerStartIndex(std::string_view name) { return name.empty() ? 0 : (uint8_t(name.front()) & 127); }

}  // namespace qelmora
