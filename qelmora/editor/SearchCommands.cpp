#include "SearchCommands.h"

#include "EditorSettings.h"
#include "FindReplaceDialog.h"
#include "SjisLossless.h"
#include "SjisTextEdit.h"
#include "TextLines.h"
#include "TextScan.h"
#include "UndoStep.h"

#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace qelmora {

SearchCommands::SearchCommands(EditingHost host, QObject* parent)
    : QObject(parent),
      m_host(std::move(host)),
      m_findDialog(new FindReplaceDialog(FindReplaceDialog::Kind::Find, m_host.window)),
      m_replaceDialog(new FindReplaceDialog(FindReplaceDialog::Kind::Replace, m_host.window)) {
    auto guarded = [this](void (SearchCommands::*command)()) {
        return [this, command] { platform::Guard(*m_host.prompts, [this, command] { std::invoke(command, this); }); };
    };
    connect(m_findDialog, &FindReplaceDialog::findNext, this, guarded(&SearchCommands::FindFromDialog));
    connect(m_replaceDialog, &FindReplaceDialog::findNext, this, guarded(&SearchCommands::ReplaceDialog1Find));
    connect(m_replaceDialog, &FindReplaceDialog::replaceOne, this, guarded(&SearchCommands::ReplaceDialog1Replace));
    connect(m_replaceDialog, &FindReplaceDialog::replaceAll, this,
            guarded(&SearchCommands::ReplaceDialog1ReplaceAll));
}

size_t SearchCommands::FindInRun(const std::string& runPattern, size_t from) const {
    // Only the text behind the caret takes part; the caret is a character start.
    const size_t hit = qelmora::FindForward(std::string_view(*m_runText).substr(from), runPattern, 0, true);
    return hit == std::string::npos ? hit : hit + from;
}

bool SearchCommands::FindForward(const std::string& pattern, bool matchCase) {
    SjisTextEdit* memo = m_host.memo;
    memo->setSelStart(memo->selStart() + memo->selLength());
    const size_t from = size_t(memo->selStart());
    // Outside a replace-all run the control is searched as it stands: a copy of a 10 MB
    // text for every step cost 0.4 s.
    size_t hit = std::string::npos;
    if (m_runText)
        hit = FindInRun(matchCase ? pattern : FoldCase(pattern), from);
    else if (const int found = memo->find(pattern, int(from), matchCase); found >= 0)
        hit = size_t(found);
    if (hit == std::string::npos) return false;
    memo->setSelStart(int(hit));
    memo->setSelLength(int(pattern.size()));
    return true;
}

void SearchCommands::closeDialog(FindReplaceDialog* dialog) {
    dialog->close();
    // The window is not active yet; the text takes the focus once it is.
    m_host.memo->setFocus();
}

void SearchCommands::FindFromDialog() {
    closeDialog(m_findDialog);
    if (!FindForward(m_findDialog->findText(), m_findDialog->matchCase())) m_host.prompts->message("not found", "find");
}

void SearchCommands::Find1Click() {
    m_host.focusMemo();
    m_findDialog->showModeless();
}

void SearchCommands::Findnext1Click() {
    // A refused text shows the dialog with its reason instead of searching.
    if (m_findDialog->findText().empty() || !m_findDialog->checkTexts())
        m_findDialog->showModeless();
    else
        FindFromDialog();
}

void SearchCommands::Replace1Click() {
    m_host.releaseShiftLatch();
    SjisTextEdit* memo = m_host.memo;
    if (memo->selLength() > 0) {
        m_replaceDialog->setFindText(memo->selText());
        memo->setSelStart(memo->selStart());
    }
    m_replaceDialog->showModeless();
}

void SearchCommands::ReplaceDialog1Find() {
    if (!FindForward(m_replaceDialog->findText(), m_replaceDialog->matchCase()))
        showNotFound(m_replaceDialog->findText());
    closeDialog(m_replaceDialog);
}

void SearchCommands::showNotFound(const std::string& pattern) {
    m_host.showStatus(QString::fromStdString("\"" + encoding::SjisToUtf8Lossless(pattern) + "\" not found"));
}

bool SearchCommands::ReplaceOne(UndoStep& step, int& replaced) {
    if (!FindForward(m_replaceDialog->findText(), m_replaceDialog->matchCase())) return false;
    ++m_runMatches;
    platform::Answer answer = platform::Answer::Yes;
    if (!ReplaceAllConfirmed) {
        ShowMatchAboveQuestion();
        const auto quoted = [](const std::string& sjis) {
            return "\"" + encoding::SjisToUtf8Lossless(QuestionExcerpt(sjis)) + "\"";
        };
        answer = m_host.prompts->message("Replace " + quoted(m_host.memo->selText()) + " with " +
                                             quoted(m_replaceDialog->replaceText()) + "?",
                                         "Replace", platform::Buttons::YesNoCancelAll);
    }
    switch (answer) {
    case platform::Answer::All:
        ReplaceAllConfirmed = true;
        replaced += ReplaceRest(step);
        return false;
    case platform::Answer::Yes: {
        const std::string replacement = m_replaceDialog->replaceText();
        if (m_runText)
            m_runText->replace(size_t(m_host.memo->selStart()), size_t(m_host.memo->selLength()),
                               m_replaceDialog->matchCase() ? replacement : FoldCase(replacement));
        step.replaceSelection(replacement);
        ++replaced;
        return true;
    }
    case platform::Answer::Cancel:
        return false;
    default:
        // The match stays selected, so the next search starts behind it.
        return true;
    }
}

// The question box is centred over the window: the match's line goes to the top of
// the text (one line of context above it), where the box does not cover it.
void SearchCommands::ShowMatchAboveQuestion() {
    SjisTextEdit* memo = m_host.memo;
    QScrollBar* bar = memo->verticalScrollBar();
    const int linesAbove = memo->cursorRect().top() / std::max(1, memo->fontMetrics().lineSpacing());
    bar->setValue(bar->value() + linesAbove - 1);
}

int SearchCommands::ReplaceRest(UndoStep& step) {
    // One edit for all of them: each match as an edit of its own (caret, undo step and
    // layout every time) took seconds for some thousands of matches.
    SjisTextEdit* memo = m_host.memo;
    const bool matchCase = m_replaceDialog->matchCase();
    const std::string pattern = matchCase ? m_replaceDialog->findText() : FoldCase(m_replaceDialog->findText());
    const std::string replacement = m_replaceDialog->replaceText();
    const std::string text = memo->text();
    const size_t first = size_t(memo->selStart());
    std::string rebuilt;
    size_t from = first;
    int count = 0;
    // Behind each match, as when the control is searched again after a replacement:
    // the inserted text is never searched.
    for (size_t hit = first; hit != std::string::npos; hit = FindInRun(pattern, from)) {
        rebuilt.append(text, from, hit - from);
        rebuilt += replacement;
        from = hit + pattern.size();
        ++count;
    }
    memo->setSelLength(int(from - first));
    step.replaceSelection(rebuilt);
    return count;
}

void SearchCommands::ReplaceDialog1Replace() {
    ReplaceAllConfirmed = true;
    UndoStep step(*m_host.memo);
    int replaced = 0;
    ReplaceOne(step, replaced);
}

void SearchCommands::ReplaceDialog1ReplaceAll() {
    closeDialog(m_replaceDialog);
    UndoStep step(*m_host.memo);
    ReplaceAllFromCaret(step);
}

void SearchCommands::ReplaceAllFromCaret(UndoStep& step) {
    // The run keeps its own copy of the text (letter case folded once when it is not to
    // count), changed along with the control, so a search costs no pass over the
    // whole text.
    m_runText = m_replaceDialog->matchCase() ? m_host.memo->text() : FoldCase(m_host.memo->text());
    struct Forget {
        std::optional<std::string>& text;
        ~Forget() { text.reset(); }
    } forget{m_runText};
    ReplaceAllConfirmed = false;
    m_runMatches = 0;
    int replaced = 0;
    while (ReplaceOne(step, replaced)) {
    }
    if (m_runMatches == 0) showNotFound(m_replaceDialog->findText());
    if (ReplaceAllConfirmed && replaced > 0)
        m_host.prompts->message(std::to_string(replaced) + " words replased", "Replace");
}

void SearchCommands::btnReplaceClick() {
    m_host.focusMemo();
    SjisTextEdit* memo = m_host.memo;
    const int line = memo->caretLine();
    const ReplaceNotation n = ParseReplaceNotation(memo->line(line), memo->caretColumn());
    // Without a find text there is nothing to look for: the notation stays as typed.
    if (n.find.empty()) return;
    const int start = memo->lineStart(line) + n.start;
    m_replaceDialog->setFindText(n.find);
    m_replaceDialog->setReplaceText(n.replacement);
    // The notation becomes its find text, so the first question concerns its place;
    // that edit and the replacements undo together.
    UndoStep step(*memo);
    memo->setSelStart(start);
    memo->setSelLength(n.end - n.start);
    step.replaceSelection(n.find);
    memo->setSelStart(start);
    ReplaceAllFromCaret(step);
}

void SearchCommands::Goto1Click() {
    const std::optional<std::string> typed = m_host.prompts->input("Goto", "Line number", "");
    if (!typed) return;
    const std::optional<int> n = ParseWholeNumber(*typed);
    if (!n) throw std::runtime_error("'" + *typed + "' is not a valid integer value");
    SjisTextEdit* memo = m_host.memo;
    // A number below 1 means the first line; one past the last line leaves the caret.
    const int line = std::max(*n, 1) - 1;
    if (line >= memo->lineCount()) {
        m_host.showStatus(QString("Line %1 is past the last line, %2").arg(*n).arg(memo->lineCount()));
        return;
    }
    memo->setSelStart(memo->lineStart(line));
}

}  // namespace qelmora
