// Find, replace and go to, in the editor's text control. Every search runs forward
// from the caret (the end of a selection) and matches whole characters; there is no
// backward search and no whole-word option.
//
//   Edit > Find (Alt+S)       Find1Click: the modeless find dialog
//   Edit > Find next (Ctrl+L) Findnext1Click: search again, or the dialog when empty
//   Edit > Replace (Ctrl+R)   Replace1Click: the replace dialog, the selection as its find text
//   top button Replace        btnReplaceClick: the in-text notation "{find}replacement"
//   Edit > Goto (Ctrl+G)      Goto1Click: the caret to the start of a line
//
// Replacing asks before each match (Yes, No, Cancel, All); after All it goes on
// without asking and reports the count. A Replace All run, or a notation run with its
// own edit, undoes as one step.
#pragma once

#include "EditingHost.h"

#include <QObject>

#include <optional>
#include <string>

namespace qelmora {

class FindReplaceDialog;
class UndoStep;

class SearchCommands : public QObject {
    Q_OBJECT
public:
    SearchCommands(EditingHost host, QObject* parent = nullptr);

    FindReplaceDialog* findDialog() const { return m_findDialog; }
    FindReplaceDialog* replaceDialog() const { return m_replaceDialog; }

    void Find1Click();
    void Findnext1Click();
    void Replace1Click();
    void btnReplaceClick();
    void Goto1Click();

    // Selects the first occurrence at or after the caret; false when there is none
    // (the caret then stands behind what was selected, nothing selected).
    bool FindForward(const std::string& pattern, bool matchCase);

private:
    // Closes a dialog whose search ran; the text gets the focus back.
    void closeDialog(FindReplaceDialog* dialog);
    void FindFromDialog();
    void ReplaceDialog1Find();
    void ReplaceDialog1Replace();
    void ReplaceDialog1ReplaceAll();
    // One find-ask-replace step; false when the run ends.
    bool ReplaceOne(UndoStep& step, int& replaced);
    void ShowMatchAboveQuestion();
    // After "All": the selected match and every one behind it replaced as one edit of
    // the control; returns how many. The caret ends behind the last replacement.
    int ReplaceRest(UndoStep& step);
    // The first match in the run's text at or after from (a character start); npos when none.
    size_t FindInRun(const std::string& runPattern, size_t from) const;
    // The replace-all loop, from the caret; the count is shown after an All, and a run
    // that finds nothing says so in the status bar.
    void ReplaceAllFromCaret(UndoStep& step);
    // "<find text>" not found, in the status bar.
    void showNotFound(const std::string& pattern);

    EditingHost m_host;
    FindReplaceDialog* m_findDialog;
    FindReplaceDialog* m_replaceDialog;
    bool ReplaceAllConfirmed = false;
    // Matches a replace-all run has come to, asked about or not.
    int m_runMatches = 0;
    // The text during a replace-all run (Shift_JIS, as the control holds it, letter
    // case folded unless the dialog asks to match it).
    std::optional<std::string> m_runText;
};

}  // namespace qelmora
