// The form an EUC-JP or ISO-2022-JP file gave each double-byte character, where
// a writer could choose another: ESC $ @ or ESC $ B for JIS X 0208; ESC $ B (as
// Windows and nkf write the NEC symbols of row 13) or ESC $ ( O or ESC $ ( Q for
// the other cells of JIS X 0213 plane 1; JIS X 0212 or JIS X 0213 for a character
// both sets hold (〜 is JIS X 0208 1-33 and JIS X 0212 0x2237). The readers note
// the forms, the writers write a noted cell in its noted form, so that an unedited
// open and save gives back the same bytes; a cell never noted (typed since) goes
// out in the writer's own choice. A file that gave one cell two forms gets one of
// them back: mixed() tells, so that the load is reported.
//
// JIS also notes how its single-byte text was designated after a double-byte run:
// ESC ( B (ASCII) or ESC ( J (JIS X 0201 Roman, where 0x5C is the yen sign); and
// whether a JIS X 0208 character stayed under ESC $ ( O or ESC $ ( Q after a JIS
// X 0213 one (as iconv writes ISO-2022-JP-3), which is a choice of the writer, not
// of the character: such characters are not noted one by one.
//
//   CellForms forms;
//   std::string sjis = JisToSjisText(jis, &replaced, &forms);
//   std::string back = SjisToJisText(sjis, keepKana, &replaced, jis0212, &forms);
#pragma once

#include "EncodingTables.h"

#include <cstdint>
#include <vector>

namespace encoding {

enum class CellForm : uint8_t {
    None,        // not noted
    Jis0208,     // ESC $ B; EUC-JP: a pair of 0xA1..0xFE (plane 1)
    Jis0208Old,  // ESC $ @
    Plane1,      // ESC $ ( O
    Plane1New,   // ESC $ ( Q
    Plane2,      // ESC $ ( P; EUC-JP: 0x8F and a plane-2 row
    Jis0212,     // ESC $ ( D; EUC-JP: 0x8F and a JIS X 0212 row
};

class CellForms {
public:
    // sjis: a double-byte Shift_JIS code. Inline: a reader notes every character.
    void note(unsigned sjis, CellForm form)
    {
        const int index = sjisCellIndex(sjis);
        if (index < 0 || form == CellForm::None)
            return;
        if (m_forms.empty())
            m_forms.assign(60 * 188, CellForm::None);
        CellForm& noted = m_forms[static_cast<std::size_t>(index)];
        if (noted != form) {
            m_mixed = m_mixed || noted != CellForm::None;
            m_used |= 1u << static_cast<unsigned>(form);
            noted = form;
        }
    }
    CellForm of(unsigned sjis) const;
    // Whether some cell was noted in this form.
    bool uses(CellForm form) const { return (m_used >> static_cast<unsigned>(form) & 1) != 0; }

    void noteRoman(bool roman);
    void noteStayInPlane1() { m_stayInPlane1 = true; }
    bool staysInPlane1() const { return m_stayInPlane1; }
    // The single-byte designation after a double-byte run is ESC ( J.
    bool roman() const { return m_roman == 2; }

    bool mixed() const { return m_mixed; }
    bool operator==(const CellForms&) const = default;

private:
    std::vector<CellForm> m_forms;  // by sjisCellIndex, made at the first note
    unsigned m_used = 0;            // a bit per form noted
    uint8_t m_roman = 0;            // 0 not noted, 1 ESC ( B, 2 ESC ( J
    bool m_stayInPlane1 = false;
    bool m_mixed = false;
};

}  // namespace encoding
