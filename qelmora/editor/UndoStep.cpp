#include "UndoStep.h"

#include "SjisTextEdit.h"

namespace qelmora {

void UndoStep::replaceSelection(std::string_view sjis) {
    const bool changes = m_memo.selLength() > 0 || !sjis.empty();
    m_memo.setSelText(sjis, m_begun);
    m_begun = m_begun || changes;
}

}  // namespace qelmora
