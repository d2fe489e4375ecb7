#include "UndoCommand.h"

namespace quelpix {

void SetPixelsCommand::undo(pixel::Image& image) const {
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) image.setRaw(it->x, it->y, it->before);
}

void SetPixelsCommand::redo(pixel::Image& image) const {
    for (const auto& c : m_changes) image.setRaw(c.x, c.y, c.after);
}

bool SetPixelsCommand::mergeWith(const UndoCommand& next) {
    auto* other = dynamic_cast<const SetPixelsCommand*>(&next);
    if (!other) return false;
    m_changes.insert(m_changes.end(), other->m_changes.begin(), other->m_changes.end());
    return true;
}

}  // namespace quelpix
