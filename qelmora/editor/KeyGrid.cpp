/*
 * Turns the layout rows kept in the settings into captions, colours and rectangles for the
 * on-screen keys. KeyLabel picks a key's caption, and PlaceKey takes that caption with the pitch
 * and font size read here, deriving size, font and visibility from the caption text alone. Nothing
 * is cached, so each call reads the settings as they stand.
 */
#include "KeyGrid.h"

#include "EditorSettings.h"

#include <algorithm>

namespace qelmora {

namespace {

struct Code {
    char letter;
    const char* caption;
};

constexpr Code kSpecialKeys[] = {
    {'L', "<-"},   {'U', "^^"},  {'D', "vv"},    {'R', "->"},   {'H', "Home"},  {'E', "End"},
    {'S', "Shift"}, {'K', "Koho"}, {'N', "Enter"}, {'X', "Bs"},  {'T', "Del"},  {'I', "Layout"},
};

// Byte length of the UTF-8 character starting with lead byte c (1 for a stray byte).
size_t Utf8Length(unsigned char c) {
    // Bytes that cannot start a character (0x80 to 0xC1, 0xF5 and up) count as one, so a scan over
    // broken text still moves on.
    if (c >= 0xF0 && c <= 0xF4) return 4;
    if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
    if (c >= 0xC2) return 2;
    return 1;
}

std::string CharacterAt(const std::string& row, int column) {
    size_t pos = 0;
    for (int c = 0; pos < row.size(); ++c) {
        // Clamped to the bytes left: a character cut off at the row's end gives what remains of
        // it.
        size_t len = std::min(Utf8Length(static_cast<unsigned char>(row[pos])), row.size() - pos);
        if (c == column) return row.substr(pos, len);
        pos += len;
    }
    return {};
}

}  // namespace

KeyCap KeyLabel(const platform::SettingsList& settings, int row, int column) {
    const std::string key = "BtnKey" + settings.value("BtnKeyLayout") + std::to_string(row + 1);
    if (column >= kKeyColumns) return {};
    const std::string ch = CharacterAt(settings.value(key), column);
    // A character of several bytes is never a special key; it falls through and shows as itself.
    if (ch.size() == 1) {
        for (const Code& code : kSpecialKeys)
            if (ch[0] == code.letter) return {code.caption, kColorTeal};
        switch (ch[0]) {
        case 'O': return {"", kColorBlack};
        case 'Q': return {"16", kColorBlack};
        case 'W': return {"32", kColorBlack};
        case 'Y': return {"64", kColorBlack};
        case '&': return {"&&", kColorBlack};
        default: break;
        }
    }
    return {ch, kColorBlack};
}

std::vector<std::string> SpecialKeyCaptions() {
    std::vector<std::string> captions;
    for (const Code& code : kSpecialKeys) captions.emplace_back(code.caption);
    return captions;
}

KeyPitch ReadKeyPitch(const platform::SettingsList& settings) {
    auto y = ParseWholeNumber(settings.value("BtnKeySizeY"));
    auto x = ParseWholeNumber(settings.value("BtnKeySizeX"));
    // A pitch too small to hold a key is as unusable as a missing one.
    if (!x || !y || *x < kSmallestKeyPitch || *y < kSmallestKeyPitch) return {};
    return {*x, *y};
}

KeyPitch LargestKeyPitch(int screenWidth, int screenHeight) {
    // On 1920 x 1080 this gives 192 across and (1080 - 250) / 8 = 103 down; a screen lower than
    // 250 gives a negative quotient, raised to 9.
    return {std::max(kSmallestKeyPitch, screenWidth / kKeyColumns),
            std::max(kSmallestKeyPitch, (screenHeight - kRoomBesideKeys) / kKeyRows)};
}

int ReadKeyFontSize(const platform::SettingsList& settings) {
    auto size = ParseWholeNumber(settings.value("BtnKeyFSize"));
    if (!size) return kDefaultKeyFontSize;
    return std::max(*size, kSmallestKeyFontSize);
}

KeyPlace PlaceKey(int row, int column, const std::string& caption, KeyPitch pitch, int fontSize) {
    KeyPlace p;
    // Four pixels stay free on each side: at pitch 72 a plain key is 64 wide, a blank one 136, and
    // column 3 starts at 220.
    p.width = (caption == " " ? 2 * pitch.x : pitch.x) - 8;
    p.height = (caption == "Enter" ? 2 * pitch.y : pitch.y) - 8;
    p.left = column * pitch.x + 4;
    p.top = row * pitch.y + 4;
    // "&&" is one character on screen but two in the caption, and takes the small size.
    const bool oneCharacter = !caption.empty() && CharacterAt(caption, 1).empty();
    p.fontSize = oneCharacter ? fontSize : fontSize - 8;
    p.hidden = caption.empty();
    return p;
}

}  // namespace qelmora
