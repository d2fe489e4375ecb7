// A Shift_JIS text together with its UTF-8 decoding through the lossless mapping, for
// TBRegExp: PCRE2 runs on the UTF-8 text, and every result is cut from the Shift_JIS
// bytes, so text outside the matches comes back byte for byte.
//
// The two texts agree byte for byte on ASCII, so the way back from a UTF-8 offset to a
// Shift_JIS one lists only the characters from 0x80 on: a mostly ASCII text decodes at
// the speed of a copy. A text that several substitutions rewrite in turn stays decoded
// between them (TBRegExp::Subst on a MappedText): the translators decode their working
// text once for all their rules, not once per rule.
//
//   bregexp::MappedText text(sjis);
//   re.Subst("s/a/b/g", text);
//   re.Subst("s/c/d/g", text);
//   std::string result = text.takeSjis();
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bregexp {

class MappedText {
public:
    MappedText() = default;
    explicit MappedText(std::string sjis);

    const std::string& sjis() const { return m_sjis; }
    const std::string& utf8() const { return m_utf8; }
    // The Shift_JIS text; this one is left empty.
    std::string takeSjis();

    // The Shift_JIS offset of the character that holds a UTF-8 offset (the end maps to
    // the end): an offset inside a character of two code points gives its start.
    size_t sjisOffset(size_t utf8Offset) const { return across(utf8Offset, true); }
    // The Shift_JIS bytes of the characters from one UTF-8 offset to another.
    std::string_view slice(size_t utf8Begin, size_t utf8End) const;

    // Empty, keeping the room it had: a text built again and again reuses its memory.
    void clear();
    // Room for a text of about the size of another, before building it.
    void reserveLike(const MappedText& other);
    // Builds a text from pieces of others, in order: the characters of source from one
    // UTF-8 offset to another (cut as slice() cuts), or the whole of source. Call
    // finish() after the last piece.
    void append(const MappedText& source, size_t utf8Begin, size_t utf8End);
    void append(const MappedText& source) { append(source, 0, source.m_utf8.size()); }
    // A joint can make one character of two: a lead byte that stood alone (before a
    // byte that is no trail byte, or at the end) followed now by a trail byte. Then the
    // text is decoded again, as a fresh decoding of its bytes would read it.
    void finish();

private:
    // A character from 0x80 on: where it starts in both texts and its lengths.
    struct Wide {
        size_t utf8;
        size_t sjis;
        uint8_t utf8Length;
        uint8_t sjisLength;
    };

    void decode();
    size_t across(size_t offset, bool fromUtf8) const;
    bool joinsLoneLead(char next) const;

    std::string m_sjis;
    std::string m_utf8;
    std::vector<Wide> m_wide;
    bool m_redecode = false;
};

}  // namespace bregexp
