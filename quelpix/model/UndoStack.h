// One-level undo, kept as commands: the group holds every change made to the image
// since the last snapshot point (each accepted click and each whole-image command starts
// a new group and forgets the old one). Undo takes the group back in reverse order and
// empties it, so the image returns to the snapshot point; a second Undo changes nothing
// unless the image was changed again without a new snapshot point (a stroke still
// armed, New), in which case it again returns to the same point. This is exactly a
// snapshot copy's behaviour, without holding a second bitmap.
#pragma once

#include <memory>
#include <vector>

#include "UndoCommand.h"

namespace quelpix {

class UndoStack {
public:
    // The snapshot point: the group restarts empty.
    void beginGroup() { m_group.clear(); }
    // Records a change already applied to the image.
    void push(std::unique_ptr<UndoCommand> command);
    // The rows it changed.
    RowSpan undo(pixel::Image& image);
    // Open and New size: there is nothing to go back to.
    void clear() { m_group.clear(); }
    bool canUndo() const { return !m_group.empty(); }

private:
    std::vector<std::unique_ptr<UndoCommand>> m_group;
};

}  // namespace quelpix
