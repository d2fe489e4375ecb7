// One text of the editor's text control: its characters with their undo history (a
// QTextDocument laid out for the control) and the Shift_JIS byte lengths of its rows
// (SjisLineIndex). The control shows one at a time; SjisTextEdit::showDocument puts
// another in its place without copying a character or laying the text out again, so
// a tab of 100 MB is switched to as fast as one of 1 KB. Each document tab holds one.
//
// Made by the control that shows it (SjisTextEdit::newDocument), since its layout
// follows that control's width, font and wrapping. Destroyed while shown, the
// control shows its own text instead.
//
//   std::shared_ptr<SjisDocument> doc = memo->newDocument();
//   memo->showDocument(*doc);   // empty, caret at the start
//   memo->setText(bytes);       // goes into doc; undo stays with it
#pragma once

#include "SjisLineIndex.h"

#include <QPointer>

#include <memory>

class QTextDocument;

namespace qelmora {

class SjisTextEdit;

class SjisDocument {
public:
    ~SjisDocument();
    SjisDocument(const SjisDocument&) = delete;
    SjisDocument& operator=(const SjisDocument&) = delete;

    bool isEmpty() const;
    int64_t totalBytes() const { return m_rows.totalBytes(); }

private:
    friend class SjisTextEdit;
    explicit SjisDocument(QTextDocument* text);

    std::unique_ptr<QTextDocument> m_text;
    SjisLineIndex m_rows;
    // The viewport width the layout was last made for (-1: none yet).
    int m_layoutWidth = -1;
    QPointer<SjisTextEdit> m_shownOn;
};

}  // namespace qelmora
