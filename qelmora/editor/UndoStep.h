// A series of edits through the text control that the user made as one command
// (Replace All, the replace notation, a snippet of several pieces): one Undo takes
// all of them back. Each edit is complete when it returns, so offsets, the screen and
// the modified mark are right between the edits and a question may be asked in
// between; the edits join the first one's undo step.
//
//   UndoStep step(*memo);
//   memo->setSelStart(4); memo->setSelLength(3);
//   step.replaceSelection("new");
//   memo->setSelStart(20); memo->setSelLength(3);
//   step.replaceSelection("new");   // Undo restores both
#pragma once

#include <string_view>

namespace qelmora {

class SjisTextEdit;

class UndoStep {
public:
    explicit UndoStep(SjisTextEdit& memo) : m_memo(memo) {}
    // Replaces the selection, as SjisTextEdit::setSelText.
    void replaceSelection(std::string_view sjis);

private:
    SjisTextEdit& m_memo;
    // Set once an edit changed the text: an edit that changed nothing has no undo
    // step that a later one could join.
    bool m_begun = false;
};

}  // namespace qelmora
