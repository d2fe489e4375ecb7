#include "ShownName.h"

#include "Utf8Text.h"

#include "SjisLossless.h"

#include <algorithm>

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

// Past this many table cells (16 MB) the unchanged ends are taken off first, and a
// middle still past it counts as typed: only text far longer than any name or path the
// system takes gets there.
constexpr size_t kMaxAlignCells = size_t(1) << 22;

// For each character of `text`: the index of the piece of `pieces` whose shown text
// starts there and that the alignment keeps, or -1 for typed text.
std::vector<ptrdiff_t> AlignPieces(const std::vector<ShownName::Piece>& pieces, std::u32string_view text) {
    const size_t np = pieces.size(), nt = text.size();
    std::vector<ptrdiff_t> at(nt, -1);
    if (np == 0 || nt == 0 || (np + 1) * (nt + 1) > kMaxAlignCells) return at;
    // best[i][j]: the most characters pieces i.. can keep of text j..
    std::vector<uint32_t> best((np + 1) * (nt + 1), 0);
    auto cell = [&](size_t i, size_t j) -> uint32_t& { return best[i * (nt + 1) + j]; };
    auto fits = [&](size_t i, size_t j) { return text.substr(j).starts_with(pieces[i].shown); };
    for (size_t i = np; i-- > 0;) {
        for (size_t j = nt; j-- > 0;) {
            uint32_t b = std::max(cell(i + 1, j), cell(i, j + 1));
            if (fits(i, j)) b = std::max(b, uint32_t(pieces[i].shown.size()) + cell(i + 1, j + pieces[i].shown.size()));
            cell(i, j) = b;
        }
    }
    for (size_t i = 0, j = 0; i < np && j < nt;) {
        const size_t length = pieces[i].shown.size();
        if (fits(i, j) && length + cell(i + 1, j + length) == cell(i, j)) {
            at[j] = ptrdiff_t(i);
            j += length;
            ++i;
        } else if (cell(i + 1, j) == cell(i, j)) {
            ++i;  // a piece the user removed
        } else {
            ++j;  // a typed character
        }
    }
    return at;
}

// A typed character as UTF-8. (EncodeUtf8 would turn U+DC80..U+DCFF into single
// bytes; no typed character may become a byte the user did not see.)
std::string TypedUtf8(char32_t c) { return EncodeUtf8(std::u32string(1, c >= 0xDC80 && c <= 0xDCFF ? U'\uFFFD' : c)); }

// The Shift_JIS bytes of the typed character at text[j] (with the combining mark
// after it when the two are one cell), and how many characters they take; none when
// it has no form that reads back as itself (U+00A5 would come back as "\").
std::pair<std::string, size_t> TypedSjis(std::u32string_view text, size_t j) {
    char out[2];
    if (j + 1 < text.size())
        if (const unsigned cell = encoding::UnicodePairToSjisLossless(text[j], text[j + 1]))
            return {std::string{char(cell >> 8), char(cell & 0xFF)}, 2};
    if (text[j] >= encoding::kSjisPrivateBase) return {};
    const int n = encoding::UnicodeCharToSjisLossless(text[j], out);
    if (n == 0) return {};
    const std::string bytes(out, size_t(n));
    const encoding::SjisLosslessChar back = encoding::SjisCharToUnicodeLossless(bytes, 0);
    if (back.codePoint != text[j] || back.second != 0) return {};
    return {bytes, 1};
}

std::string EditedBytes(const ShownName& old, std::string_view oldBytes, std::u32string_view edited,
                        char32_t* unencodable) {
    const auto& pieces = old.pieces;
    size_t front = 0, at = 0, back = 0, end = edited.size();
    if ((pieces.size() + 1) * (edited.size() + 1) > kMaxAlignCells) {
        // The pieces left as they were at the start, then at the end (not overlapping).
        while (front < pieces.size() && edited.substr(at).starts_with(pieces[front].shown))
            at += pieces[front++].shown.size();
        while (back < pieces.size() - front) {
            const std::u32string& s = pieces[pieces.size() - 1 - back].shown;
            if (end - at < s.size() || edited.substr(end - s.size(), s.size()) != s) break;
            end -= s.size();
            ++back;
        }
    }
    const size_t headBytes = front == 0 ? 0 : pieces[front - 1].byteStart + pieces[front - 1].byteLength;
    const size_t tailBytes = back == 0 ? oldBytes.size() : pieces[pieces.size() - back].byteStart;
    const std::vector<ShownName::Piece> middlePieces(pieces.begin() + ptrdiff_t(front),
                                                     pieces.end() - ptrdiff_t(back));
    const std::u32string_view middle = edited.substr(at, end - at);
    const std::vector<ptrdiff_t> kept = AlignPieces(middlePieces, middle);
    if (unencodable) *unencodable = 0;
    std::string out(oldBytes.substr(0, headBytes));
    for (size_t j = 0; j < middle.size();) {
        if (kept[j] >= 0) {
            const ShownName::Piece& p = middlePieces[size_t(kept[j])];
            out += oldBytes.substr(p.byteStart, p.byteLength);
            j += p.shown.size();
            continue;
        }
        if (old.sjis) {
            auto [bytes, taken] = TypedSjis(middle, j);
            if (taken > 0) {
                out += bytes;
                j += taken;
                continue;
            }
            if (taken == 0 && unencodable && *unencodable == 0) *unencodable = middle[j];
        }
        out += TypedUtf8(middle[j++]);
    }
    return out + std::string(oldBytes.substr(tailBytes));
}

ShownName Joined(std::vector<ShownName::Piece> pieces) {
    ShownName name;
    name.pieces = std::move(pieces);
    std::u32string all;
    for (const auto& p : name.pieces) all += p.shown;
    name.text = EncodeUtf8(all);
    return name;
}

}  // namespace

ShownName ShowName(std::string_view bytes) {
    std::vector<ShownName::Piece> pieces;
    if (!IsUtf8(bytes)) pieces = SjisPieces(bytes);
    const bool sjis = !pieces.empty();
    if (!sjis) pieces = Utf8Pieces(bytes);
    ShownName name = Joined(std::move(pieces));
    name.sjis = sjis;
    return name;
}

std::string ShownNameText(std::string_view bytes) { return ShowName(bytes).text; }

std::string RenamedName(std::string_view oldBytes, std::u32string_view edited, char32_t* unencodable) {
    return EditedBytes(ShowName(oldBytes), oldBytes, edited, unencodable);
}

std::string RenamedNameUtf8(std::u32string_view edited) {
    std::string out;
    for (char32_t c : edited) out += TypedUtf8(c);
    return out;
}

ShownName ShowPath(std::string_view bytes) {
    std::vector<ShownName::Piece> pieces;
    for (size_t start = 0; start <= bytes.size();) {
        const size_t slash = std::min(bytes.find('/', start), bytes.size());
        for (ShownName::Piece p : ShowName(bytes.substr(start, slash - start)).pieces) {
            p.byteStart += start;
            pieces.push_back(std::move(p));
        }
        if (slash == bytes.size()) break;
        pieces.push_back({U"/", slash, 1});
        start = slash + 1;
    }
    return Joined(std::move(pieces));
}

std::string ShownPathText(std::string_view bytes) { return ShowPath(bytes).text; }

std::string EditedPath(std::string_view oldBytes, std::u32string_view edited) {
    return EditedBytes(ShowPath(oldBytes), oldBytes, edited, nullptr);
}

}  // namespace dorvane
