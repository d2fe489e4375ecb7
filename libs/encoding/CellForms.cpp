// The forms a file gave its characters; see CellForms.h.
#include "CellForms.h"

namespace encoding {

CellForm CellForms::of(unsigned sjis) const
{
    const int index = sjisCellIndex(sjis);
    return m_forms.empty() || index < 0 ? CellForm::None : m_forms[static_cast<std::size_t>(index)];
}

void CellForms::noteRoman(bool roman)
{
    const uint8_t form = roman ? 2 : 1;
    if (m_roman != 0 && m_roman != form)
        m_mixed = true;
    m_roman = form;
}

}  // namespace encoding
