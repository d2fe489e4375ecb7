#include "FrmCmd.h"

#include "AtomicFile.h"
#include "ColorRef.h"
#include "CapturedOutput.h"
#include "CommandLine.h"
#include "CommandTemplate.h"
#include "ConsoleText.h"
#include "EditorSettings.h"
#include "Process.h"
#include "SjisLossless.h"
#include "SjisTextEdit.h"
#include "StoredWindowPlace.h"
#include "qt/CapturedOutputWatch.h"
#include "qt/QtPrompts.h"
#include "qt/WindowLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

namespace qelmora {

namespace {

// A command line as the caption and the command line show it; unlike JoinCommandLine
// it never refuses (a double quote is shown as it is).
std::string DisplayLine(const std::vector<std::string>& argv) {
    std::string line;
    for (const auto& a : argv) {
        if (!line.empty()) line += ' ';
        bool blank = a.empty() || a.find_first_of(" \t") != std::string::npos;
        line += blank ? "\"" + a + "\"" : a;
    }
    return line;
}

// Output is shown at most this often, in batches of at most kLinesPerBatch lines: the
// text control lays out each new line (some microseconds each), so a batch stays well
// within what a key may wait, and a fast tool is shown in a few batches rather than
// in thousands of small ones.
constexpr int kShowMs = 40;
constexpr size_t kLinesPerBatch = 5000;

// The most the window keeps over all runs; older lines go as new ones come. Each line
// costs the text control some hundred bytes, so lines are bounded as well as bytes.
constexpr size_t kKeptInWindow = FrmCmd::kKeptOutput;
constexpr int kLinesInWindow = int(FrmCmd::kShownLines);

// Runs the event loop until the process has ended, each piece read going to onOutput.
void FollowUntilEnd(platform::CapturedProcess& process, platform::CapturedOutputWatch::Output onOutput) {
    QEventLoop loop;
    platform::CapturedOutputWatch watch(process, std::move(onOutput), [&loop] { loop.quit(); });
    loop.exec();
}

constexpr const char* kHeldNote =
    "(the program has ended; a process it started still writes here until it ends or Esc ends it)";
constexpr const char* kQuietNote =
    "(a process an earlier run started goes on; what it writes is no longer shown: Esc ends it)";

}  // namespace

FrmCmd::FrmCmd(EditorContext& ctx, const platform::WindowRegistry& registry, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx) {
    setWindowTitle("Console_");
    setGeometry(154, 106, 519, 362);
    // Shown or not, the console must not outlive the main window's close.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    m_edit = new QLineEdit(central);
    m_edit->setObjectName("Edit1");
    m_close = new QPushButton("Close", central);
    m_close->setObjectName("Button1");
    QFont big = m_close->font();
    big.setPixelSize(32);
    m_close->setFont(big);
    top->addWidget(m_edit, 1);
    top->addWidget(m_close);
    column->addLayout(top);
    m_memo = new SjisTextEdit(central);
    m_memo->setObjectName("Memo1");
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(m_memo, 1);
    setCentralWidget(central);

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    for (QWidget* w : {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_memo)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, Qt::black);
        p.setColor(QPalette::Text, Qt::white);
        w->setPalette(p);
        w->setFont(mono);
    }
    m_edit->installEventFilter(this);
    m_memo->installEventFilter(this);
    connect(m_edit, &QLineEdit::returnPressed, this,
            [this] { runCommandLine(m_edit->text().toStdString(), m_workDir); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_memo, &QPlainTextEdit::cursorPositionChanged, this, [this] { updateCaretLabel(); });

    buildMenu();
    std::error_code ec;
    m_workDir = std::filesystem::current_path(ec).string();
    applySettings();

    m_link = new platform::WindowLink(this, "TFrmCmd", registry);
    // The launcher asks the console to close while it may itself run under it: hide only.
    m_link->onClose = [this] { hide(); };
}

// One started tool: its process, what it printed, and the timer that shows it.
struct FrmCmd::Run {
    Run(std::string encodingName, bool useKanji) : capture({std::move(encodingName), useKanji}, kRunPart) {}
    platform::CapturedProcess process;
    output::CapturedOutput capture;
    QTimer show;
    std::unique_ptr<platform::CapturedOutputWatch> watch;  // before the process goes
    QEventLoop* waiting = nullptr;  // runCaptured's, until the program has ended
    bool held = false;
    bool shown = true;  // false: still read, no longer shown (a later run shows its own)
};

FrmCmd::~FrmCmd() { terminateChild(); }

void FrmCmd::buildMenu() {
    QMenu* menu = menuBar()->addMenu("Menu");
    auto add = [&](const char* name, const QString& caption, const QKeySequence& key, auto slot) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("N4", "&Clear", QKeySequence(Qt::Key_F1), [this] { clearOutput(); });
    add("N1", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A), [this] { m_memo->selectAll(); });
    m_wrap = add("mnWrap", "&Word wrap", QKeySequence(Qt::CTRL | Qt::Key_W),
                 [this] { setWrap(m_wrap->isChecked()); });
    m_wrap->setCheckable(true);
    m_kanji = add("mnKanji", "Use &Kanji", QKeySequence(), [] {});
    m_kanji->setCheckable(true);
    add("mnFont", "Font...", QKeySequence(), [this] {
        const QFont current = m_memo->font();
        const auto chosen =
            m_ctx.prompts().chooseFont("Font", {current.family().toStdString(), current.pointSize()});
        if (!chosen) return;
        QFont f = current;
        f.setFamily(QString::fromStdString(chosen->family));
        f.setPointSize(chosen->pointSize);
        m_memo->setFont(f);
        m_edit->setFont(f);
    });
    // Writing a file can fail: the message is shown and nothing else happens.
    add("Excel1", "Open with Excel", QKeySequence(Qt::CTRL | Qt::Key_E),
        [this] { platform::Guard(m_ctx.prompts(), [this] { exportSelection(false); }); });
    add("Exceltxt1", "Open with Excel(txt)", QKeySequence(Qt::ALT | Qt::Key_E),
        [this] { platform::Guard(m_ctx.prompts(), [this] { exportSelection(true); }); });
    add("mnSaveSelect", "Save selected text", QKeySequence(Qt::CTRL | Qt::Key_S),
        [this] { platform::Guard(m_ctx.prompts(), [this] { saveSelection(); }); });
    add("N5", "Rectangle Copy", QKeySequence(Qt::CTRL | Qt::Key_D), [this] { rectangleCopy(); });
    menu->addSeparator();
    add("mnFind", "&Find", QKeySequence(Qt::ALT | Qt::Key_S), [this] { openFindDialog(); });
    add("mnFindNext", "Find &Next", QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
        if (!m_findText || m_findText->text().isEmpty())
            openFindDialog();
        else
            findNext(m_findText->text(), m_findMatchCase);
    });
    menu->addSeparator();
    add("mnEditFocus", "Back to Editor", QKeySequence(Qt::ALT | Qt::Key_Q), [this] { m_ctx.showEditorWindow(); });
    add("mnClose", "Close(&X)", QKeySequence(Qt::ALT | Qt::Key_X), [this] { close(); });

    m_commit = menuBar()->addAction("Rollba&ck");
    m_commit->setObjectName("mnCommit");
    m_commit->setCheckable(true);
    connect(m_commit, &QAction::toggled, this,
            [this](bool on) { m_commit->setText(on ? "&Commit" : "Rollba&ck"); });
    m_col = menuBar()->addAction(QString());
    m_col->setObjectName("menuCol");
}

void FrmCmd::applySettings() {
    const platform::SettingsList& s = m_ctx.settings();
    if (s.value("CWidth").empty()) return;
    RestoreStoredPlace(*this, s, "C");
    m_fontCharSet = s.value("CFCharSet");
    QFont f = m_memo->font();
    if (!s.value("CFName").empty()) f.setFamily(QString::fromStdString(s.value("CFName")));
    const std::optional<int> size = ParseWholeNumber(s.value("CFSize"));
    if (size && *size > 0) f.setPointSize(*size);
    m_memo->setFont(f);
    m_edit->setFont(f);
    if (const std::optional<int> color = ParseWholeNumber(s.value("CFColor"))) {
        QPalette p = m_memo->palette();
        p.setColor(QPalette::Text, FromColorRef(*color));
        m_memo->setPalette(p);
    }
    bool wrap = s.value("CWrap") == "1";
    m_wrap->setChecked(wrap);
    setWrap(wrap);
}

void FrmCmd::storeSettings(platform::SettingsList& s) const {
    StorePlace(*this, s, "C");
    s.setValue("CFCharSet", m_fontCharSet.empty() ? "128" : m_fontCharSet);
    s.setValue("CFColor", std::to_string(ToColorRef(m_memo->palette().color(QPalette::Text))));
    s.setValue("CFName", m_memo->font().family().toStdString());
    int points = m_memo->font().pointSize();
    s.setValue("CFSize", std::to_string(points > 0 ? points : 10));
    s.setValue("CWrap", m_wrap->isChecked() ? "1" : "0");
}

void FrmCmd::setWrap(bool wrap) {
    m_memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

bool FrmCmd::commitMode() const { return m_commit->isChecked(); }

void FrmCmd::mnCommitClick() { m_commit->toggle(); }

std::string FrmCmd::outputText() const { return m_memo->text(); }

QString FrmCmd::positionText() const { return m_col->text(); }

bool FrmCmd::runCommandLine(const std::string& line, const std::string& cwd, bool sqlMode) {
    return runCaptured(platform::SplitCommandLine(line), cwd, sqlMode);
}

bool FrmCmd::runCaptured(const std::vector<std::string>& argv, const std::string& cwd, bool sqlMode) {
    if (m_editorClosed) return false;
    if (m_running) {
        platform::BringWindowToFront(this);  // the launcher may have hidden the console it runs under
        // Over the console: a box of the editor's would bring the editor up above it.
        const platform::BoxesOver over(m_ctx.prompts(), this);
        m_ctx.prompts().message("running...", "Console");
        return false;
    }
    m_running = true;
    const std::string shown = DisplayLine(argv);
    setWindowTitle(QString::fromStdString("Console_" + (sqlMode ? std::string("SQL...") : shown)));
    if (!sqlMode) m_edit->setText(QString::fromStdString(shown));
    quietenEarlierRuns();
    m_memo->setSelStart(m_memo->totalBytes());
    m_shownLines = m_memo->lineCount();

    // The SQL hand-off is UTF-8 both ways; `Dbknj` names the database's own code.
    const std::string encodingName = sqlMode ? std::string("UTF8") : m_ctx.currentEncoding();
    auto run = std::make_unique<Run>(encodingName, m_kanji->isChecked());
    std::string error;
    if (run->process.start(argv, cwd, &error)) {
        // The text is shown as it comes, also while a dialog runs its own loop; the
        // editor stays usable, and Esc or the editor's closing reaches terminateChild().
        QEventLoop loop;
        run->waiting = &loop;
        follow(*run);
        m_current = run.get();
        loop.exec();
        m_current = nullptr;
        run->waiting = nullptr;
    } else {
        run->capture.add(error + "\n");
    }
    if (run->held) {
        // The background job's later lines follow this note until the next run.
        run->capture.addLine(kHeldNote);
        while (std::optional<output::CapturedOutput::Step> step = nextStep(*run)) apply(*step);
    } else {
        showAll(*run, true);
    }
    const std::string head = run->capture.head();
    if (run->held) m_lingering.push_back(std::move(run));

    m_running = false;
    setWindowTitle("Console_");
    if (!cwd.empty()) m_workDir = cwd;
    if (sqlMode) {
        const std::vector<std::string> lines = SplitTextLines(head);
        if (lines.size() >= 3 && lines[2].starts_with("-"))
            m_edit->setText(QString::fromStdString(lines[1]));
    }
    return !m_editorClosed;
}

void FrmCmd::follow(Run& run) {
    run.show.setSingleShot(true);
    connect(&run.show, &QTimer::timeout, this, [this, &run] { showSome(run); });
    run.watch = std::make_unique<platform::CapturedOutputWatch>(
        run.process,
        [this, &run](std::string_view out, std::string_view err) {
            if (!run.shown) return;
            run.capture.add(out);
            run.capture.add(err, output::CapturedOutput::Stream::Errors);
            if (!run.show.isActive()) run.show.start(kShowMs);
        },
        [this, &run] { runEnded(run); }, [this, &run] { runHeld(run); });
}

void FrmCmd::showSome(Run& run) {
    QElapsedTimer took;
    took.start();
    const std::optional<output::CapturedOutput::Step> step = nextStep(run);
    if (!step) return;
    apply(*step);
    // While the tool runs, showing takes at most a quarter of the time: lines shown
    // now may leave the window again before it ends, and reading the tool comes
    // first. More may wait: the next batch after a pause.
    run.show.start(int(std::max<qint64>(kShowMs, 3 * took.elapsed())));
}

void FrmCmd::showAll(Run& run, bool letEventsIn) {
    run.show.stop();
    run.capture.finish();
    while (std::optional<output::CapturedOutput::Step> step = nextStep(run)) {
        apply(*step);
        if (letEventsIn) QCoreApplication::processEvents();
    }
}

void FrmCmd::runHeld(Run& run) {
    if (!run.waiting) return;
    run.held = true;
    run.waiting->quit();
}

void FrmCmd::runEnded(Run& run) {
    if (run.waiting) {
        run.waiting->quit();
        return;
    }
    // A background job has let go: what it wrote last is shown, then the run goes
    // (later: the watch that calls this is still at work).
    if (run.shown) showAll(run, false);
    QTimer::singleShot(0, this, [this, gone = &run] {
        std::erase_if(m_lingering, [gone](const std::unique_ptr<Run>& r) { return r.get() == gone; });
    });
}

void FrmCmd::quietenEarlierRuns() {
    for (const std::unique_ptr<Run>& run : m_lingering) {
        if (!run->shown) continue;
        run->show.stop();
        run->capture.addLine(kQuietNote);
        while (std::optional<output::CapturedOutput::Step> step = nextStep(*run)) apply(*step);
        run->shown = false;
    }
}

std::optional<output::CapturedOutput::Step> FrmCmd::nextStep(Run& run) {
    // Lines the user took away or added: the run's shown lines are left as they are.
    if (m_memo->lineCount() != m_shownLines) run.capture.shownChanged();
    return run.capture.take(kLinesPerBatch);
}

void FrmCmd::apply(const output::CapturedOutput::Step& step) {
    // The view follows the output unless the user has moved the caret away from its end.
    const bool follow = m_memo->selLength() == 0 && m_memo->selStart() == m_memo->totalBytes();
    const int note = m_memo->lineCount() - int(step.noteFromEnd);
    if (step.note) m_memo->replaceShownLine(note, QString::fromStdString(*step.note));
    // New lines go in before the old ones go out: the control always keeps its last
    // line, and the lines let go may reach it.
    if (step.lines) m_memo->appendShownLines(QString::fromStdString(*step.lines));
    if (step.letGo > 0) m_memo->removeLines(note + 1, int(step.letGo));
    if (m_memo->lineCount() > kLinesInWindow) m_memo->removeFirstLines(m_memo->lineCount() - kLinesInWindow);
    const int total = m_memo->totalBytes();
    if (size_t(total) > kKeptInWindow) {
        const int64_t cut = int64_t(total) - int64_t(kKeptInWindow);
        int line = m_memo->lineOfOffset(int(cut));
        if (m_memo->lineStart(line) < cut) ++line;
        m_memo->removeFirstLines(line);
    }
    m_shownLines = m_memo->lineCount();
    if (!follow) return;
    m_memo->setSelStart(m_memo->totalBytes());
    m_memo->ensureCursorVisible();
}

void FrmCmd::terminateChild() {
    if (m_current) m_current->process.terminate();
    for (const std::unique_ptr<Run>& run : m_lingering) run->process.terminate();
}

void FrmCmd::editorClosed() {
    m_editorClosed = true;
    terminateChild();
    if (m_findDialog) m_findDialog->hide();
    hide();
}

bool FrmCmd::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_edit || watched == m_memo) && event->type() == QEvent::KeyPress) {
        updateCaretLabel();
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && (m_running || !m_lingering.empty())) {
            terminateChild();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrmCmd::updateCaretLabel() {
    if (m_rectMode) return;
    m_col->setText(QString("%1:%2").arg(m_memo->caretLine() + 1).arg(m_memo->caretColumn() + 1));
}

void FrmCmd::clearOutput() {
    m_memo->setText("");
    updateCaretLabel();
}

void FrmCmd::rectangleCopy() {
    const int line = m_memo->caretLine();
    const int column = m_memo->caretColumn();
    if (!m_rectMode) {
        m_rectAnchorLine = line;
        m_rectAnchorColumn = column;
        m_rectMode = true;
        m_col->setText(QString("[%1,%2]").arg(line + 1).arg(column + 1));
        return;
    }
    std::string text = RectangleText(SplitTextLines(m_memo->text()), m_rectAnchorLine, m_rectAnchorColumn,
                                     line, column);
    QApplication::clipboard()->setText(QString::fromStdString(encoding::SjisToUtf8Lossless(text)));
    m_rectMode = false;
    m_col->setText(QString("%1:%2").arg(line + 1).arg(column + 1));
}

void FrmCmd::openFindDialog() {
    if (!m_findDialog) {
        m_findDialog = new QDialog(this);
        m_findDialog->setWindowTitle("Find");
        auto* row = new QHBoxLayout(m_findDialog);
        m_findText = new QLineEdit(m_findDialog);
        auto* matchCase = new QCheckBox("Match case", m_findDialog);
        auto* go = new QPushButton("Find Next", m_findDialog);
        go->setDefault(true);
        row->addWidget(m_findText, 1);
        row->addWidget(matchCase);
        row->addWidget(go);
        connect(go, &QPushButton::clicked, this, [this, matchCase] {
            m_findMatchCase = matchCase->isChecked();
            findNext(m_findText->text(), m_findMatchCase);
        });
    }
    m_findDialog->show();
    m_findDialog->raise();
}

bool FrmCmd::findNext(const QString& word, bool matchCase) {
    if (m_findDialog) m_findDialog->hide();
    // Search from the end of a selection, so a repeated search moves on.
    int from = m_memo->selStart() + m_memo->selLength();
    std::string sjisWord = encoding::Utf8ToSjisLossless(word.toStdString());
    const int hit = m_memo->find(sjisWord, from, matchCase);
    if (hit < 0) {
        m_memo->setSelStart(from);
        m_ctx.prompts().message("なし", "検索");
        return false;
    }
    m_memo->setSelStart(hit);
    m_memo->setSelLength(int(sjisWord.size()));
    return true;
}

void FrmCmd::exportSelection(bool asText) {
    std::string path = NextExportPath(m_ctx.appDir());
    platform::WriteFileAtomic(path, ExportText(m_memo->selectedShownText().toStdString()));
    // The desktop's programs are started and forgotten; a missing one is reported as
    // the user commands report theirs.
    std::string error;
    if (!asText) {
        if (!platform::OpenWithAssociatedProgram(path, &error)) m_ctx.prompts().error(error, "Failed to execute");
        return;
    }
    // The text variant opens the file under another extension, so the spreadsheet
    // program asks how to read it instead of guessing.
    platform::CapturedProcess query;
    std::string answer;
    const bool asked = query.start({"xdg-mime", "query", "default", "text/csv"}, {}, &error);
    if (asked) FollowUntilEnd(query, [&answer](std::string_view out, std::string_view) { answer += out; });
    const std::string cst = path.substr(0, path.size() - 4) + ".cst";
    std::error_code ec;
    std::filesystem::rename(path, cst, ec);
    if (ec) throw std::runtime_error("Can't rename " + path + ": " + ec.message());
    std::string app = answer.substr(0, answer.find_first_of("\r\n"));
    if (asked && (query.exitCode() != 0 || app.empty())) error = "No program is set to open .csv files";
    if (app.ends_with(".desktop")) app.resize(app.size() - 8);
    if (error.empty() && platform::StartDetached({"gtk-launch", app, cst}, {}, &error)) return;
    m_ctx.prompts().error(error, "Failed to execute");
}

void FrmCmd::saveSelection() {
    std::string proposed = m_ctx.selectedText();
    if (proposed.size() > 255 || proposed.find_first_of("\r\n") != std::string::npos) proposed.clear();
    std::string start = FolderWithSlash(m_ctx.currentPath()) + encoding::SjisToUtf8Lossless(proposed);
    auto chosen = m_ctx.prompts().saveFile("Save selected text", start, "");
    if (!chosen) return;
    platform::WriteFileAtomic(*chosen, ExportText(m_memo->selectedShownText().toStdString()));
}

}  // namespace qelmora
