// The translators' window: the message area on top, the generated text below it, the
// caret position and "OK" (and for Wendro2 "Jump") at the bottom. It also serves as
// the viewer of a failed translation, with the "<*>" marker under the caret.
//
// The translation runs on a worker thread while the window shows, busy, so that a long
// source never keeps the window away; closing it then ends the program once the
// worker is done, without a compile. A compile runs while the window shows the
// translated text, busy too, its output read as it comes: a compile that succeeds
// closes the window, a failed one shows its errors. Esc, "OK" or closing the window during the compile ends the
// compiler's whole process group instead, and the window says "compile stopped".
#pragma once

#include "CompileRun.h"
#include "Prompts.h"
#include "TranslatorJob.h"

#include <QWidget>

#include <memory>
#include <thread>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace platform {
class CapturedOutputWatch;
}

namespace wendro {

class FindBar;

class TranslatorWindow : public QWidget {
    Q_OBJECT
public:
    // prompts: where "なし" is told; the window's own message boxes when null.
    TranslatorWindow(Flavor flavor, const std::string& source, const JobOutcome& outcome,
                     platform::Prompts* prompts = nullptr);
    ~TranslatorWindow() override;

    // Reads, translates and saves the source on a worker thread (TranslateSource), then
    // shows the outcome and starts the compile when one was asked for. A file that
    // cannot be read is told in a message box, and the window closes.
    void translate(Arguments args, JobEnvironment env);
    bool translating() const { return m_translating; }
    // The translation stopped at a file that could not be read.
    bool failed() const { return m_outcome.kind == JobOutcome::Fatal; }

    // Starts the compile and follows its output as it comes.
    void compile(std::unique_ptr<CompileRun> run);
    bool compiling() const { return bool(m_compile); }
    QPushButton* okButton() const { return m_ok; }

    QPlainTextEdit* generatedText() const { return m_memo1; }
    QPlainTextEdit* messageArea() const { return m_memo2; }
    QString caretLabel() const;
    FindBar* findBar() const { return m_find; }

    // Searches forward from the caret; false (after telling the user "なし") when absent.
    bool findNext();
    void jumpToNextError();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showOutcome();
    void translated();
    void updateBusy();
    void compileEnded();
    void updateCaretLabel();
    void scrollCaretIntoView();
    void followMessageLine();

    Flavor m_flavor;
    QPlainTextEdit* m_memo1;
    QPlainTextEdit* m_memo2;
    QLabel* m_label;
    QPushButton* m_ok;
    FindBar* m_find;
    std::unique_ptr<platform::Prompts> m_ownPrompts;
    platform::Prompts* m_prompts;
    int m_jumpIndex = 0;
    // The line shown from its middle to show the caret, if any (platform::ViewerText),
    // the length of the note in its place and the Shift_JIS bytes not shown.
    int m_headCutLine = -1;
    qsizetype m_headCutNote = 0;
    size_t m_headCutBytes = 0;
    JobOutcome m_outcome;
    std::unique_ptr<CompileRun> m_compile;
    std::unique_ptr<platform::CapturedOutputWatch> m_compileWatch;  // reads m_compile's pipes
    // The worker's results, read on the GUI thread only after it has posted translated().
    bool m_translating = false;
    bool m_abandoned = false;  // closed while translating
    JobOutcome m_translatedOutcome;
    std::unique_ptr<CompileRun> m_translatedRun;
    std::thread m_worker;
};

// The compilers' CP932 text as they read it, and back (SourceToSjis.h).
QString FromSjis(const std::string& sjis);
std::string ToSjis(const QString& text);

}  // namespace wendro
