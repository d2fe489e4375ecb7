/*
 * Writes the map row by row as hexadecimal text, with AppendHex giving both formats their fixed
 * two digits per cell.
 */
#include "MapExport.h"

namespace tessary {

namespace {

void AppendHex(std::string& out, uint8_t v) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    out += Digits[v >> 4];
    out += Digits[v & 15];
}

}  // namespace

std::string ExportBasic(const ScreenMap& map) {
    std::string out;
    // Per row, 5 characters of "data " and the LF, plus two digits per cell.
    out.reserve(size_t(map.height()) * (6 + 2 * size_t(map.width())));
    for (int y = 0; y < map.height(); ++y) {
        out += "data ";
        for (int x = 0; x < map.width(); ++x) AppendHex(out, map.cell(x, y));
        out += '\n';
    }
    return out;
}

std::string ExportCcz80(const ScreenMap& map) {
    std::string out;
    // Four per cell for the #, two digits and a comma; the 2 covers the LF with one to spare.
    out.reserve(size_t(map.height()) * (2 + 4 * size_t(map.width())));
    for (int y = 0; y < map.height(); ++y) {
        for (int x = 0; x < map.width(); ++x) {
            if (x > 0) out += ',';
            out += '#';
            AppendHex(out, map.cell(x, y));
        }
        if (y + 1 < map.height()) out += ',';
        out += '\n';
    }
    return out;
}

}  // namespace tessary
