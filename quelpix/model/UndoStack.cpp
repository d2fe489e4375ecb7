/*
 * Gathers the commands of one group, merging neighbours where they allow it, and undoes them
 * newest first while joining the rows they changed.
 */
#include "UndoStack.h"

namespace quelpix {

void UndoStack::push(std::unique_ptr<UndoCommand> command) {
    if (!m_group.empty() && m_group.back()->mergeWith(*command)) return;
    m_group.push_back(std::move(command));
}

RowSpan UndoStack::undo(pixel::Image& image) {
    RowSpan rows;
    for (auto it = m_group.rbegin(); it != m_group.rend(); ++it) {
        (*it)->undo(image);
        rows = rows.joined((*it)->rows());
    }
    m_group.clear();
    return rows;
}

}  // namespace quelpix
