/*
 * Builds the viewer window and runs the launcher's job inside the constructor, so the outcome is
 * settled before begin() acts on it. begin() shows the window, starts the timer that ticks the
 * launch sequence, or signals the end at once. The find button, Enter in the find line and Ctrl+L
 * in the text all lead to one search, which keeps its place in the text's own selection.
 */
#include "TForm1.h"

#include "SjisLossless.h"
#include "qt/ViewerText.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace brakel {

namespace {

// Sets white text on black; Base is the background that text fields paint with.
void BlackOnWhiteReversed(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, Qt::white);
    w->setPalette(p);
}

}  // namespace

TForm1::TForm1(LaunchHost& host, platform::Prompts& prompts, const std::filesystem::path& exeDir,
               std::vector<std::string> args)
    : m_prompts(prompts) {
    setWindowTitle("brakel");
    resize(520, 411);

    auto* panel = new QWidget(this);
    panel->setFixedHeight(24);
    Edit1 = new QLineEdit(panel);
    Edit1->setFixedWidth(121);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(16);
    Edit1->setFont(fixed);
    BlackOnWhiteReversed(Edit1);
    Button1 = new QPushButton("Find", panel);
    Button1->setFixedWidth(65);
    // Keys are watched on Edit1 and Memo1 alone; a button that took the focus would leave Escape
    // and the shortcuts unheard.
    Button1->setFocusPolicy(Qt::NoFocus);
    Button2 = new QPushButton("Close", panel);
    Button2->setFixedWidth(75);
    Button2->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Edit1);
    row->addWidget(Button1);
    row->addStretch();
    row->addWidget(Button2);

    Memo1 = new QPlainTextEdit(this);
    QFont sans = font();
    sans.setPixelSize(16);
    Memo1->setFont(sans);
    BlackOnWhiteReversed(Memo1);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(panel);
    column->addWidget(Memo1);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    Edit1->installEventFilter(this);
    Memo1->installEventFilter(this);
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    // Centred on the screen, whatever the window manager would choose; also while it
    // stays out of sight, since the job's and the sequence's boxes are centred over it.
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // m_re is declared before m_launcher, so it is built earlier and destroyed later than the
    // launcher it is passed to.
    m_launcher = std::make_unique<Launcher>(host, exeDir, std::move(args), m_re);
    m_outcome = m_launcher->run();
    // A viewed file may be an older Shift_JIS source; the lossless mapping shows every byte.
    // A line of megabytes (a comment in a generated source) is shown cut.
    Memo1->setPlainText(platform::CutLongLines(m_launcher->viewIsFile()
                                                   ? QString::fromStdString(encoding::ShownUtf8(m_launcher->viewText()))
                                                   : QString::fromStdString(m_launcher->viewText()))
                            .text);
}

void TForm1::begin() {
    switch (m_outcome) {
    case LaunchOutcome::ShowWindow:
        // finished() is not emitted on this path; main has the application quit when its last
        // window closes.
        show();
        break;
    case LaunchOutcome::RunSequence:
        // The window stays out of sight while the sequence runs.
        Timer1.start();
        break;
    case LaunchOutcome::Quit:
        // This fires inside begin(), so receivers must be connected beforehand. main does not
        // enter its event loop for this outcome.
        emit finished();
        break;
    }
}

void TForm1::Timer1Timer() {
    LaunchSequence* seq = m_launcher->sequence();
    if (seq) seq->tick();
    // Tested after the tick, so the tick that completes the sequence also ends the timer. A
    // missing sequence counts as finished.
    if (!seq || seq->finished()) {
        Timer1.stop();
        emit finished();
    }
}

bool TForm1::FindInMemo(const QString& text, bool caseSensitive) {
    QTextCursor cursor = Memo1->textCursor();
    // Starting behind the selection makes repeated finds step on: in "abcabc" a find of "abc" from
    // 0 selects 0 to 3, and the next starts at 3 and selects 3 to 6. The search does not wrap to
    // the top.
    const int from = cursor.hasSelection() ? cursor.selectionEnd() : cursor.position();
    const int hit = Memo1->toPlainText().indexOf(text, from, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (hit < 0) {
        // Drops the selection but leaves the caret at its end, so another search starts from the
        // same place.
        cursor.setPosition(from);
        Memo1->setTextCursor(cursor);
        m_prompts.message("not found", "find");
        return false;
    }
    cursor.setPosition(hit);
    cursor.setPosition(hit + int(text.size()), QTextCursor::KeepAnchor);
    Memo1->setTextCursor(cursor);
    Memo1->ensureCursorVisible();
    return true;
}

void TForm1::Button1Click() {
    // An empty text would match right at the caret and select nothing.
    if (Edit1->text().isEmpty()) return;
    Memo1->setFocus();
    FindInMemo(Edit1->text(), false);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    // The modifiers must be Ctrl alone; Ctrl+Shift+L, for one, goes on to the text field.
    if (watched == Memo1 && key->modifiers() == Qt::ControlModifier) {
        if (key->key() == Qt::Key_A) {
            Memo1->selectAll();
            return true;
        }
        if (key->key() == Qt::Key_L) {
            Button1Click();
            return true;
        }
    }
    if (watched == Edit1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        Button1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace brakel
