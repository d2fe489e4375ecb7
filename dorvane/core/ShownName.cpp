#include "ShownName.h"

#include "Utf8Text.h"

#include "SjisLossless.h"

namespace dorvane {

namespace {

bool IsUtf8(std::string_view bytes) {
    for (char32_t c : DecodeUtf8(bytes))
        if (c >= 0xDC80 && c <= 0xDCFF) return false;
    return true;
}

// The Shift_JIS pieces, or none when a byte or pair is no Shift_JIS character.
std::vector<ShownName::Piece> SjisPieces(std::string_view bytes) {
    std::vector<ShownName::Piece> out;
    for (size_t pos = 0; pos < bytes.size();) {
        const encoding::SjisLosslessChar c = encoding::SjisCharToUnicodeLossless(bytes, pos);
        if (c.codePoint >= encoding::kSjisPrivateBase) return {};
        std::u32string shown(1, c.codePoint);
        if (c.second) shown += c.second;
        out.push_back({shown, pos, size_t(c.length)});
        pos += size_t(c.length);
    }
    return out;
}

std::vector<ShownName::Piece> Utf8Pieces(std::string_view bytes) {
    static const char* hex = "0123456789ABCDEF";
    std::vector<ShownName::Piece> out;
    size_t pos = 0;
    for (char32_t c : DecodeUtf8(bytes)) {
        if (c >= 0xDC80 && c <= 0xDCFF) {
            const unsigned b = unsigned(c - 0xDC00);
            out.push_back({std::u32string{U'\\', U'x', char32_t(hex[b >> 4]), char32_t(hex[b & 15])}, pos, 1});
            ++pos;
            continue;
        }
        const size_t length = EncodeUtf8(std::u32string(1, c)).size();
        out.push_back({std::u32string(1, c), pos, length});
        pos += length;
    }
    return out;
}

}  // namespace

ShownName ShowName(std::string_view bytes) {
    ShownName name;
    if (!IsUtf8(bytes)) name.pieces = SjisPieces(bytes);
    if (name.pieces.empty()) name.pieces = Utf8Pieces(bytes);
    std::u32string all;
    for (const auto& p : name.pieces) all += p.shown;
    name.text = EncodeUtf8(all);
    return name;
}

std::string ShownNameText(std::string_view bytes) { return ShowName(bytes).text; }

std::string RenamedName(std::string_view oldBytes, std::u32string_view edited) {
    const ShownName old = ShowName(oldBytes);
    const auto& pieces = old.pieces;
    // The pieces left as they were at the start, then at the end (not overlapping).
    size_t front = 0, at = 0;
    while (front < pieces.size() && edited.substr(at).starts_with(pieces[front].shown))
        at += pieces[front++].shown.size();
    size_t back = 0, end = edited.size();
    while (back < pieces.size() - front) {
        const std::u32string& s = pieces[pieces.size() - 1 - back].shown;
        if (end - at < s.size() || edited.substr(end - s.size(), s.size()) != s) break;
        end -= s.size();
        ++back;
    }
    const size_t headBytes = front == 0 ? 0 : pieces[front - 1].byteStart + pieces[front - 1].byteLength;
    const size_t tailBytes = back == 0 ? oldBytes.size() : pieces[pieces.size() - back].byteStart;
    // Typed text is stored as UTF-8. (EncodeUtf8 would turn U+DC80..U+DCFF into single
    // bytes; no typed character may become a byte the user did not see.)
    std::string middle;
    for (char32_t c : edited.substr(at, end - at))
        middle += EncodeUtf8(std::u32string(1, c >= 0xDC80 && c <= 0xDCFF ? U'\uFFFD' : c));
    return std::string(oldBytes.substr(0, headBytes)) + middle + std::string(oldBytes.substr(tailBytes));
}

}  // namespace dorvane
