// Undo commands over an Image: each records one primitive edit with enough to take it
// back (undo) and apply it again (redo). Commands of one user action are grouped by
// UndoStack; a pen stroke's pixel commands merge into one.
#pragma once

#include <memory>
#include <vector>

#include "Image.h"

namespace quelpix {

class UndoCommand {
public:
    virtual ~UndoCommand() = default;
    virtual void undo(pixel::Image& image) const = 0;
    virtual void redo(pixel::Image& image) const = 0;
    // Takes next into this command when both are of a kind that merges; false otherwise.
    virtual bool mergeWith(const UndoCommand&) { return false; }
};

// Single pixels set to new values (pen, erase, flood fill, colour replace).
class SetPixelsCommand : public UndoCommand {
public:
    struct Change {
        int x, y;
        pixel::Image::Raw before, after;
    };
    explicit SetPixelsCommand(std::vector<Change> changes) : m_changes(std::move(changes)) {}
    void undo(pixel::Image& image) const override;
    void redo(pixel::Image& image) const override;
    bool mergeWith(const UndoCommand& next) override;
    bool empty() const { return m_changes.empty(); }

private:
    std::vector<Change> m_changes;
};

// The whole picture replaced (shift, mirror, rotate, clear, New).
class ReplacePixelsCommand : public UndoCommand {
public:
    ReplacePixelsCommand(std::vector<pixel::Image::Raw> before, std::vector<pixel::Image::Raw> after)
        : m_before(std::move(before)), m_after(std::move(after)) {}
    void undo(pixel::Image& image) const override { image.setRawPixels(m_before); }
    void redo(pixel::Image& image) const override { image.setRawPixels(m_after); }

private:
    std::vector<pixel::Image::Raw> m_before, m_after;
};

}  // namespace quelpix
