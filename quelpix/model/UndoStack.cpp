#include "UndoStack.h"

namespace quelpix {

void UndoStack::push(std::unique_ptr<UndoCommand> command) {
    if (!m_group.empty() && m_group.back()->mergeWith(*command)) return;
    m_group.push_back(std::move(command));
}

void UndoStack::undo(pixel::Image& image) {
    for (auto it = m_group.rbegin(); it != m_group.rend(); ++it) (*it)->undo(image);
    m_group.clear();
}

}  // namespace quelpix
