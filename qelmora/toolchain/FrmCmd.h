// The console window: runs one console tool at a time with its output captured, and
// shows what the tool prints as it prints it. It also has a command line of its
// own (Enter runs it in the working folder of the last run), search, word wrap, font,
// export of the selected output, rectangle copy and the commit/rollback switch that the
// SQL command hands to its script.
//
// The tool's pipes are read as they become ready, also while a dialog is open, and the
// text is shown as it comes, in pieces of whole lines. A run keeps the start and the
// end of its output, with one line saying how much was left out between them
// (CapturedOutput); the window keeps 8 MiB and 100,000 lines over all runs, older
// lines going as new ones come.
//
// The output shows what the tool printed, each line read as UTF-8 or Shift_JIS on its
// own. A character without a Shift_JIS form (髙 from a UTF-8 database row) shows as
// printed, and its line is marked: the console's byte offsets, searches and Rectangle
// Copy see "?" there, while a copy, "Save selected text" and "Open with Excel" write
// what the tool printed.
//
// A program that ends while a process it started (a background job) still holds its
// output ends its run: a line says so, the next run may start, and what the job
// writes is shown until the next run begins (then read and no longer shown). Esc
// ends such jobs as it ends a running tool.
//
// Closing the window, also by the build launcher's close request (posted to the window
// whose caption contains "Console_"), only hides it: the launcher itself may be running
// under the console, so the child goes on and its output still arrives.
// While a child runs, the event loop keeps turning so the editor stays usable; a second
// run is refused with "running...". Esc in the console ends the child's whole process
// group (terminateChild).
//
// The console never keeps the program alive: closing the editor's main window ends the
// program even while the console is shown. The editor then calls editorClosed(), which
// ends the child, hides the console and refuses every later run.
#pragma once

#include "CapturedOutput.h"
#include "EditorContext.h"
#include "WindowRegistry.h"

#include <QMainWindow>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QDialog;
class QLineEdit;
class QPushButton;

namespace platform {
class WindowLink;
}  // namespace platform

namespace qelmora {

class SjisTextEdit;

class FrmCmd : public QMainWindow {
    Q_OBJECT
public:
    // What the window keeps over all runs, and of each run a head and a tail of half
    // of that, room for the note left.
    static constexpr size_t kKeptOutput = size_t(8) << 20;
    static constexpr size_t kShownLines = 100000;
    static constexpr output::CapturedOutput::Bounds kRunPart = {kKeptOutput / 2 - 256, kShownLines / 2 - 1};

    explicit FrmCmd(EditorContext& ctx,
                    const platform::WindowRegistry& registry = platform::WindowRegistry(),
                    QWidget* parent = nullptr);
    ~FrmCmd() override;

    // Runs argv in cwd and returns when it has ended and its output is shown. False
    // when refused (a run is going on: "running..."; the editor has closed: silently)
    // or when the editor closed during the run. In SQL mode the caption hides the
    // command and the output is read as UTF-8, as the SQL script prints it.
    bool runCaptured(const std::vector<std::string>& argv, const std::string& cwd, bool sqlMode = false);
    // The same for a command line, split by the suite's rule.
    bool runCommandLine(const std::string& line, const std::string& cwd, bool sqlMode = false);
    bool running() const { return m_running; }
    // Ends the running child and everything it started (its process group), and the
    // background jobs of earlier runs. Returns at once; the run ends, with what the
    // child wrote, when the child has ended.
    void terminateChild();
    void editorClosed();
    bool isEditorClosed() const { return m_editorClosed; }

    bool commitMode() const;
    // Switches between commit and rollback (the editor's Edit > Commit calls it too).
    void mnCommitClick();
    const std::string& workDir() const { return m_workDir; }
    // The whole output, Shift_JIS, lines joined by CR LF.
    std::string outputText() const;
    SjisTextEdit* output() const { return m_memo; }
    QLineEdit* commandLine() const { return m_edit; }
    QString positionText() const;

    // The console's settings, saved with the editor's.
    void storeSettings(platform::SettingsList& settings) const;

    // Menu commands, also reached through the actions named after them.
    void clearOutput();
    void rectangleCopy();
    // Searches from the caret; says "なし" when nothing is found.
    bool findNext(const QString& word, bool matchCase);
    // Writes the selection to the next free "temp<n>.csv" beside the editor and hands
    // it to the desktop's program (asText: as ".cst", to the program set for ".csv");
    // a missing or failing opener is reported ("not found: xdg-open").
    void exportSelection(bool asText);
    void saveSelection();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void applySettings();
    void setWrap(bool wrap);
    void updateCaretLabel();
    void openFindDialog();
    struct Run;
    void follow(Run& run);
    void showSome(Run& run);
    // The run's last lines; letEventsIn: the event loop turns between batches (not
    // from inside the watch's own call).
    void showAll(Run& run, bool letEventsIn);
    void runHeld(Run& run);
    void runEnded(Run& run);
    void quietenEarlierRuns();
    std::optional<output::CapturedOutput::Step> nextStep(Run& run);
    void apply(const output::CapturedOutput::Step& step);

    EditorContext& m_ctx;
    QLineEdit* m_edit;
    QPushButton* m_close;
    SjisTextEdit* m_memo;
    QAction* m_wrap = nullptr;
    QAction* m_kanji = nullptr;
    QAction* m_commit = nullptr;
    QAction* m_col = nullptr;
    QDialog* m_findDialog = nullptr;
    QLineEdit* m_findText = nullptr;
    bool m_findMatchCase = false;
    platform::WindowLink* m_link;
    Run* m_current = nullptr;
    // Runs whose program has ended while a process it started holds the output.
    std::vector<std::unique_ptr<Run>> m_lingering;
    int m_shownLines = 0;  // the window's lines after the console's last change
    bool m_running = false;
    bool m_editorClosed = false;
    std::string m_workDir;
    bool m_rectMode = false;
    int m_rectAnchorLine = 0;
    int m_rectAnchorColumn = 0;
    std::string m_fontCharSet;
};

}  // namespace qelmora
