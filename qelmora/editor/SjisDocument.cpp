// The documents of the text control: making them, showing one, and keeping their
// layouts as wide as the viewport.
#include "SjisDocument.h"

#include "SjisTextEdit.h"

#include <QPlainTextDocumentLayout>
#include <QSignalBlocker>
#include <QTextDocument>

namespace qelmora {

SjisDocument::SjisDocument(QTextDocument* text) : m_text(text) {}

SjisDocument::~SjisDocument() {
    if (m_shownOn && m_shownOn->m_own.get() != this) m_shownOn->showDocument(*m_shownOn->m_own);
}

bool SjisDocument::isEmpty() const { return m_text->isEmpty(); }

void SjisTextEdit::setUpDocuments() {
    m_blank = std::make_unique<QTextDocument>();
    m_blank->setDocumentLayout(new QPlainTextDocumentLayout(m_blank.get()));
    m_layoutHolder = new QPlainTextEdit(this);
    m_layoutHolder->hide();
    // Its viewport is sized by hand (fitLayout); scroll bars coming and going would
    // size it again.
    m_layoutHolder->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_layoutHolder->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_own = newDocument();
    showDocument(*m_own);
}

SjisTextEdit::~SjisTextEdit() {
    // The documents outlive the control in their tabs: none may stay set on it. Its
    // listeners may be gone already.
    blockSignals(true);
    disconnect(document(), nullptr, this, nullptr);
    m_shown->m_shownOn = nullptr;
    // A document of Qt's own, which goes with the control.
    QPlainTextEdit::setDocument(nullptr);
}

std::shared_ptr<SjisDocument> SjisTextEdit::newDocument() {
    auto* text = new QTextDocument;
    text->setDocumentLayout(new QPlainTextDocumentLayout(text));
    text->setDefaultFont(font());
    text->setDefaultTextOption(document()->defaultTextOption());
    std::shared_ptr<SjisDocument> doc(new SjisDocument(text));
    fitLayout(*doc);
    return doc;
}

void SjisTextEdit::fitLayout(SjisDocument& doc) {
    QTextDocument* text = doc.m_text.get();
    // A font or wrapping chosen while the document was not shown: Qt lays it out again.
    if (text->defaultFont() != font()) text->setDefaultFont(font());
    const int width = viewport()->width();
    if (doc.m_layoutWidth != width) {
        m_layoutHolder->setLineWrapMode(lineWrapMode());
        m_layoutHolder->setWordWrapMode(wordWrapMode());
        m_layoutHolder->viewport()->resize(width, viewport()->height());
        m_layoutHolder->setDocument(text);
        m_layoutHolder->setDocument(nullptr);
        doc.m_layoutWidth = width;
    }
    text->documentLayout()->setPaintDevice(viewport());
}

void SjisTextEdit::connectDocument() {
    QTextDocument* doc = document();
    connect(doc, &QTextDocument::contentsChange, this, &SjisTextEdit::contentsChanged);
    // Emitted once the edit is complete, when the document may be changed again.
    connect(doc, &QTextDocument::contentsChanged, this, &SjisTextEdit::settleRows);
    // After the rows are settled.
    connect(doc, &QTextDocument::contentsChanged, this, &SjisTextEdit::updateRowMarks);
}

void SjisTextEdit::showDocument(SjisDocument& next) {
    if (&next == m_shown) return;
    {
        // The caret signals would reach listeners while the rows are the old text's.
        const QSignalBlocker late(this);
        if (m_shown) {
            disconnect(document(), nullptr, this, nullptr);
            m_shown->m_shownOn = nullptr;
        }
        // The strip of row marks changes the viewport's width with nothing laid out.
        QPlainTextEdit::setDocument(m_blank.get());
        m_shown = &next;
        m_index = &next.m_rows;
        next.m_shownOn = this;
        m_cachedPosition = -1;
        m_findText.reset();
        updateRowMarks();
        fitLayout(next);
        QPlainTextEdit::setDocument(next.m_text.get());
        connectDocument();
    }
    repaintRowMarks();
    emit cursorPositionChanged();
}

}  // namespace qelmora
