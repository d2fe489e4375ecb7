/*
 * Shows the generated text above its caret label and below the messages, and takes a source
 * through translation and compile without blocking the event loop. translate runs TranslateSource
 * on a worker thread, which posts translated back to the window's thread; that shows the text and
 * hands the prepared run to compile, whose watch collects output until compileEnded. m_outcome is
 * the state showOutcome draws from, so each step updates it first. m_translatedOutcome and
 * m_translatedRun belong to the worker until it has been joined.
 */
#include "TranslatorWindow.h"

#include "BRegExp.h"
#include "FindBar.h"
#include "SourceToSjis.h"
#include "qt/CapturedOutputWatch.h"
#include "qt/QtPrompts.h"
#include "qt/ViewerText.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace wendro {

QString FromSjis(const std::string& sjis) { return QString::fromStdU16String(encoding::Cp932ToUtf16(sjis)); }

// The size of the result is how the window counts byte columns: マ is one character in the widget
// but two bytes here.
std::string ToSjis(const QString& text) { return encoding::Utf16ToCp932(text.toStdU16String()); }

namespace {

QPlainTextEdit* MakeMemo(QWidget* parent, int pixelSize) {
    auto* memo = new QPlainTextEdit(parent);
    QFont font("IPAGothic");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    memo->setFont(font);
    memo->setStyleSheet("QPlainTextEdit { background: black; color: white; }");
    return memo;
}

// The widget holds one character per line break where the text has CR LF.
QString Displayed(const std::string& sjis) { return FromSjis(sjis).replace("\r\n", "\n"); }

// The widget position of a byte offset into the Shift_JIS text it shows.
int PositionOf(const std::string& sjis, size_t offset) { return int(Displayed(sjis.substr(0, offset)).size()); }

// characterCount includes the break that ends the last block, so the last valid position is one
// less: "abc" counts 4 and allows 0 to 3. Larger positions are clamped to the end of the text.
void PlaceCaret(QPlainTextEdit* memo, int position) {
    QTextCursor c = memo->textCursor();
    c.setPosition(std::min(position, memo->document()->characterCount() - 1));
    memo->setTextCursor(c);
}

}  // namespace

// Prompts passed in are only borrowed and must outlive the window; with null the window makes and
// owns its own. m_prompts reads m_ownPrompts, so it has to be initialised after it.
TranslatorWindow::TranslatorWindow(Flavor flavor, const std::string& source, const JobOutcome& outcome,
                                   platform::Prompts* prompts)
    : m_flavor(flavor), m_memo1(MakeMemo(this, 19)), m_memo2(MakeMemo(this, 12)), m_label(new QLabel("1:1", this)),
      m_ok(new QPushButton("OK", this)), m_find(new FindBar(this)),
      m_ownPrompts(prompts ? nullptr : new platform::QtPrompts(this)),
      m_prompts(prompts ? prompts : m_ownPrompts.get()), m_outcome(outcome) {
    const QString name = flavor == Flavor::DarkBasic ? "Wendro" : "Wendro2";
    setWindowTitle(source.empty() ? name : name + " - " + QString::fromStdString(source));
    resize(509, flavor == Flavor::DarkBasic ? 350 : 371);
    // Centring uses the window's own size, so it has to come after resize.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_memo2->setFixedHeight(97);
    m_memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);
    auto* panel = new QHBoxLayout;
    panel->addWidget(m_label, 1);
    if (flavor == Flavor::Agk) {
        auto* jump = new QPushButton("Jump", this);
        connect(jump, &QPushButton::clicked, this, &TranslatorWindow::jumpToNextError);
        panel->addWidget(jump);
    }
    panel->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_memo2);
    layout->addWidget(m_memo1, 1);
    layout->addLayout(panel);

    showOutcome();

    for (QPlainTextEdit* memo : {m_memo1, m_memo2}) memo->installEventFilter(this);
    // Mouse presses in a text edit go to its viewport, so the filter on the widget alone would not
    // see them.
    m_memo2->viewport()->installEventFilter(this);
    connect(m_find, &FindBar::findRequested, this, [this] {
        m_find->hide();
        findNext();
    });
    updateCaretLabel();
}

// A window closed during the translation waits here for the worker, when it is no
// longer shown; the worker's posted call dies with the window.
TranslatorWindow::~TranslatorWindow() {
    // Destroying a thread that is still joinable ends the program. After translated has run, the
    // worker is already joined and this does nothing.
    if (m_worker.joinable()) m_worker.join();
}

// Must not be called again before translated has joined the worker, since assigning to a joinable
// std::thread ends the program. The arguments are moved into the thread, so the caller's copies
// may go.
void TranslatorWindow::translate(Arguments args, JobEnvironment env) {
    m_translating = true;
    m_memo2->setPlainText("translating...");
    updateBusy();
    m_worker = std::thread([this, args = std::move(args), env = std::move(env)] {
        // An exception that left the thread function would end the program, so it becomes a Fatal
        // outcome that translated reports like any other.
        try {
            m_translatedOutcome = TranslateSource(m_flavor, args, env, &m_translatedRun);
        } catch (const std::exception& e) {
            m_translatedOutcome = JobOutcome{};
            m_translatedOutcome.kind = JobOutcome::Fatal;
            m_translatedOutcome.fatal = args.source + ": " + e.what();
        }
        // Queued, so translated runs in the window's thread, where the widgets may be touched.
        QMetaObject::invokeMethod(this, &TranslatorWindow::translated, Qt::QueuedConnection);
    });
}

void TranslatorWindow::translated() {
    m_worker.join();  // it has posted this call as its last step
    m_translating = false;
    updateBusy();
    if (m_abandoned) {
        m_translatedRun.reset();
        return;
    }
    m_outcome = std::move(m_translatedOutcome);
    if (m_outcome.kind == JobOutcome::Fatal) {
        m_memo2->setPlainText(QString::fromStdString(m_outcome.fatal));
        m_prompts->message(m_outcome.fatal, m_flavor == Flavor::DarkBasic ? "Wendro" : "Wendro2",
                           platform::Buttons::Ok, {platform::Icon::Stop, std::nullopt});
        close();
        return;
    }
    showOutcome();
    // The run is null when there is nothing to compile. The text is shown before, so it can be
    // read while the compiler works.
    if (m_translatedRun) compile(std::move(m_translatedRun));
}

// While the worker translates or the compiler runs.
void TranslatorWindow::updateBusy() {
    if (m_translating || m_compile)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TranslatorWindow::showOutcome() {
    QStringList messages;
    for (const auto& line : m_outcome.messages) messages << QString::fromStdString(line);
    m_memo2->setPlainText(messages.join('\n'));
    // A line of megabytes (a one-line source, a switch of thousands of cases) is shown
    // cut around the caret; the saved file holds it whole.
    const QString all = Displayed(m_outcome.text);
    // The caret is a byte offset and the widget needs a character position. In "a", CR LF, マボ, "x"
    // the offset 7 covers a prefix shown as "a", one line break and two characters, which is
    // position 4.
    const platform::ViewerText shown = platform::CutLongLines(all, PositionOf(m_outcome.text, m_outcome.caret));
    m_memo1->setPlainText(shown.text);
    PlaceCaret(m_memo1, int(shown.caret));
    m_headCutLine = shown.headCutLine;
    m_headCutNote = shown.headCutNote;
    m_headCutBytes = 0;
    // headCutHidden counts characters, while the label needs bytes. The loop steps over one line
    // break per line to find where the cut line starts, then the hidden part is converted back to
    // Shift_JIS and measured.
    if (shown.headCutLine >= 0) {
        qsizetype lineStart = 0;
        for (int line = 0; line < shown.headCutLine; ++line) lineStart = all.indexOf(u'\n', lineStart) + 1;
        m_headCutBytes = ToSjis(all.mid(lineStart, shown.headCutHidden)).size();
    }
    if (m_outcome.scrollToCaret) QTimer::singleShot(10, this, &TranslatorWindow::scrollCaretIntoView);
    m_jumpIndex = 0;
    updateCaretLabel();
}

// Takes over the run. If start returns false, m_compile stays empty, so the window does not count
// as compiling and the next close really closes it.
void TranslatorWindow::compile(std::unique_ptr<CompileRun> run) {
    if (!run->start(m_outcome)) {
        showOutcome();
        return;
    }
    // Has to be stored before the watch is made, because the watch is given its process and the
    // output callback goes through m_compile.
    m_compile = std::move(run);
    // The watch calls its end from inside its own read: the window takes it up after.
    m_compileWatch = std::make_unique<platform::CapturedOutputWatch>(
        m_compile->process(),
        [this](std::string_view output, std::string_view error) { m_compile->collect(output, error); },
        [this] { QMetaObject::invokeMethod(this, &TranslatorWindow::compileEnded, Qt::QueuedConnection); });
    updateBusy();
}

void TranslatorWindow::compileEnded() {
    if (!m_compile) return;  // stopped meanwhile
    // The watch goes first, as its callback uses m_compile.
    m_compileWatch.reset();
    m_compile->ended(m_outcome);
    // Must be empty before the close below, or closeEvent would take the compile as still running
    // and keep the window open.
    m_compile.reset();
    updateBusy();
    if (m_outcome.kind == JobOutcome::Done)
        close();
    else
        showOutcome();
}

// Esc, OK and the window frame all end up here. During a compile the close is refused and the
// stopped outcome shown; with m_compile empty, the next one is accepted.
void TranslatorWindow::closeEvent(QCloseEvent* event) {
    if (!m_compile) {
        // Closed while translating: the outcome is dropped, no compile starts.
        if (m_translating) m_abandoned = true;
        event->accept();
        return;
    }
    // A compiler that never ends must not keep the program: the first close ends it.
    m_compileWatch.reset();
    m_compile->stop(m_outcome);
    m_compile.reset();
    updateBusy();
    showOutcome();
    event->ignore();
}

QString TranslatorWindow::caretLabel() const { return m_label->text(); }

void TranslatorWindow::updateCaretLabel() {
    QTextCursor c = m_memo1->textCursor();
    // Columns count Shift_JIS bytes, as the generated file holds them; on a line
    // shown from the middle, the note stands for the bytes before the shown part.
    qsizetype from = 0;
    size_t hidden = 0;
    // After the cut note the column is the hidden bytes plus the bytes from the note to the caret,
    // plus one. On an uncut line after マボ it is 2 * 2 + 1 = 5. A negative m_headCutLine matches no
    // block.
    if (c.blockNumber() == m_headCutLine && c.positionInBlock() >= m_headCutNote) {
        from = m_headCutNote;
        hidden = m_headCutBytes;
    }
    const QString before = c.block().text().mid(from, c.positionInBlock() - from);
    m_label->setText(QString("%1:%2").arg(c.blockNumber() + 1).arg(hidden + ToSjis(before).size() + 1));
}

void TranslatorWindow::scrollCaretIntoView() { m_memo1->ensureCursorVisible(); }

bool TranslatorWindow::findNext() {
    const QString needle = m_find->text();
    const Qt::CaseSensitivity cs = m_find->matchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString text = m_memo1->toPlainText();
    // An empty search text counts as not found. The caret is left after each hit, so the next
    // search starts behind it: in "Print a", "print b" the carets are 5, then 13.
    int at = needle.isEmpty() ? -1 : text.indexOf(needle, m_memo1->textCursor().position(), cs);
    if (at < 0) {
        m_prompts->message("なし", "検索");
        return false;
    }
    PlaceCaret(m_memo1, at + int(needle.size()));
    scrollCaretIntoView();
    updateCaretLabel();
    return true;
}

// Each call handles one message line and moves on, starting over after the last. A line without
// digits between colons only moves the index. split returns at least one entry, so index 0 is
// valid even with no messages.
void TranslatorWindow::jumpToNextError() {
    QStringList lines = m_memo2->toPlainText().split('\n');
    if (m_jumpIndex >= lines.size()) m_jumpIndex = 0;
    bregexp::TBRegExp regex;
    if (regex.Match("m/:([\\d]+):/", ToSjis(lines[m_jumpIndex]))) {
        const int n = LineNumberFromDigits(regex.Strings(1));
        // Reported lines count from 1 and blocks from 0, so ":2:" gives block 1; 0 is raised to
        // the first block, and a number past the end goes to the last.
        QTextBlock block = m_memo1->document()->findBlockByNumber(std::max(0, n - 1));
        if (!block.isValid()) block = m_memo1->document()->lastBlock();
        QTextCursor c(block);
        // The marker holds no line break, so the line numbers in later messages still fit. The
        // caret goes back to the line start, before the marker.
        c.insertText("<*>");
        c.setPosition(block.position());
        m_memo1->setTextCursor(c);
        m_memo1->setFocus();
        updateCaretLabel();
    }
    if (++m_jumpIndex >= lines.size()) m_jumpIndex = 0;
}

// Looks for the whole clicked line in the generated text, from its beginning. With an empty line
// or no match the caret stays where it is.
void TranslatorWindow::followMessageLine() {
    const QString line = m_memo2->textCursor().block().text();
    int at = line.isEmpty() ? -1 : m_memo1->toPlainText().indexOf(line);
    if (at < 0) return;
    PlaceCaret(m_memo1, at + 1);
    scrollCaretIntoView();
    m_memo1->setFocus();
    updateCaretLabel();
}

bool TranslatorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_memo2->viewport() && event->type() == QEvent::MouseButtonPress) {
        // After the click has moved the caret to the clicked line.
        QTimer::singleShot(0, this, &TranslatorWindow::followMessageLine);
    }
    if (event->type() == QEvent::KeyRelease) updateCaretLabel();
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);

    auto* key = static_cast<QKeyEvent*>(event);
    // Other modifiers, such as the keypad flag, are masked out so that they do not spoil the exact
    // comparisons below.
    const auto mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (mods == Qt::ControlModifier && key->key() == Qt::Key_L) {
        // The first Ctrl+L asks for a search text; once there is one, the key repeats the search
        // without the dialog.
        if (m_find->text().isEmpty())
            m_find->show();
        else
            findNext();
        return true;
    }
    if (mods == Qt::AltModifier && key->key() == Qt::Key_S) {
        m_find->show();
        return true;
    }
    if (mods == Qt::AltModifier && key->key() == Qt::Key_J && m_flavor == Flavor::Agk) {
        jumpToNextError();
        return true;
    }
    // The filter sees the key before the text edit does, so the label is updated from the event
    // loop, after the caret has moved.
    QTimer::singleShot(0, this, &TranslatorWindow::updateCaretLabel);
    return QWidget::eventFilter(watched, event);
}

}  // namespace wendro
