/*
 * Puts each question to the user in a dialog over m_parent and waits for it to close, turning
 * strings into Qt's form on the way in and back on the way out. A cancelled input, file, folder,
 * colour or font question comes back as nullopt, while message() has Cancel among its answers.
 * BoxesOver swaps the shared parent for the length of a scope, which moves every dialog opened
 * meanwhile.
 */
#include "QtPrompts.h"

#include "FontChoiceDialog.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Qt's file dialogs report a cancel as an empty path, which becomes nullopt here.
std::optional<std::string> Chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

QMessageBox::Icon BoxIcon(Icon icon) {
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Stop: return QMessageBox::Critical;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The result serves only as a default button; one that is not in the box's set leaves Qt's own
// choice of default in place.
QMessageBox::StandardButton BoxButton(Answer answer) {
    switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::All: return QMessageBox::YesToAll;
    }
    return QMessageBox::NoButton;
}

// The question asked before each change of a series: four large buttons stacked
// from the top, made for a finger on a touch screen.
Answer AskYesNoCancelAll(QWidget* parent, const QString& text, const QString& caption) {
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    auto* column = new QVBoxLayout(&dialog);
    if (!text.isEmpty()) {
        // Wrapped, so that a question quoting wide text stays as narrow as the screen.
        auto* label = new QLabel(text, &dialog);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    // The order here is the order on the screen, top to bottom.
    const std::pair<const char*, Answer> rows[] = {
        {"Yes", Answer::Yes}, {"No", Answer::No}, {"Cancel", Answer::Cancel}, {"All", Answer::All}};
    Answer answer = Answer::Cancel;  // also the close box's answer
    for (const auto& [label, value] : rows) {
        auto* button = new QPushButton(QString::fromUtf8(label), &dialog);
        button->setObjectName(QString::fromUtf8(label));
        button->setMinimumSize(107, 64);
        QFont font = button->font();
        font.setPixelSize(35);
        button->setFont(font);
        // Push buttons in a dialog are auto-default unless told otherwise. Only Yes keeps that, so
        // Enter picks Yes and the other rows need a click or the space bar.
        button->setAutoDefault(value == Answer::Yes);
        // A structured binding cannot be captured by name in C++17, hence the copy. `dialog` and
        // `answer` may be held by reference because exec() returns before either goes out of
        // scope.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &answer, value = value] {
            answer = value;
            // Used for No and Cancel too: it only ends exec(), whose result is not read, as
            // `answer` already holds the choice.
            dialog.accept();
        });
        column->addWidget(button);
    }
    dialog.exec();
    return answer;
}

}  // namespace

Answer QtPrompts::message(const std::string& text, const std::string& caption, Buttons buttons,
                          MessageStyle style) {
    // Returns before `style` is looked at, so icon and default answer play no part in the
    // four-button box.
    if (buttons == Buttons::YesNoCancelAll) return AskYesNoCancelAll(m_parent, Q(text), Q(caption));
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok: set = QMessageBox::Ok; break;
    case Buttons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    // Not reached, as this set was answered above; the case keeps the switch complete over
    // Buttons.
    case Buttons::YesNoCancelAll: break;
    }
    QMessageBox box(BoxIcon(style.icon), Q(caption), Q(text), set, m_parent);
    if (style.defaultAnswer) box.setDefaultButton(BoxButton(*style.defaultAnswer));
    // Closing a Yes/No box with Escape gives No, since Qt takes the only button with the No role
    // as the escape button.
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    default: return Answer::Cancel;
    }
}

std::optional<std::string> QtPrompts::input(const std::string& caption, const std::string& prompt,
                                            const std::string& initial) {
    bool ok = false;
    QString value = QInputDialog::getText(m_parent, Q(caption), Q(prompt), QLineEdit::Normal, Q(initial), &ok);
    // `ok` tells a cancel from an empty text that was accepted: the first gives nullopt, the
    // second an empty string.
    if (!ok) return std::nullopt;
    return value.toStdString();
}

std::optional<std::string> QtPrompts::openFile(const std::string& caption, const std::string& dir,
                                               const std::string& filter) {
    return Chosen(QFileDialog::getOpenFileName(m_parent, Q(caption), Q(dir), Q(filter)));
}

std::optional<std::string> QtPrompts::saveFile(const std::string& caption, const std::string& path,
                                               const std::string& filter, const std::string& defaultExtension) {
    // Built by hand because the static getSaveFileName() has no parameter for a default suffix.
    // With the suffix "txt", a typed "notes" comes back as "notes.txt".
    QFileDialog dialog(m_parent, Q(caption), Q(path), Q(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(Q(defaultExtension));
    const QFileInfo initial(Q(path));
    // `path` may name a folder or a file. A folder only sets where the dialog opens; anything
    // else, a file that does not exist yet included, also fills in the name.
    if (!path.empty() && !initial.isDir()) dialog.selectFile(initial.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return Chosen(dialog.selectedFiles().front());
}

std::optional<std::string> QtPrompts::chooseFolder(const std::string& caption, const std::string& dir) {
    return Chosen(QFileDialog::getExistingDirectory(m_parent, Q(caption), Q(dir)));
}

std::optional<unsigned> QtPrompts::chooseColor(const std::string& caption, unsigned initial) {
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(QRgb(initial)), m_parent, Q(caption));
    if (!chosen.isValid()) return std::nullopt;
    // rgb() carries the alpha in its top byte, so an opaque 0xFF336699 is returned as 0x336699.
    return unsigned(chosen.rgb() & 0xFFFFFF);
}

std::optional<FontChoice> QtPrompts::chooseFont(const std::string& caption, const FontChoice& initial) {
    FontChoiceDialog dialog(initial, Q(caption), m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}

// For prompts of another kind the cast gives null, and both constructor and destructor then do
// nothing. The prompts object must outlive this one; nested instances must end in reverse order
// for the first parent to come back.
BoxesOver::BoxesOver(Prompts& prompts, QWidget* window) : m_prompts(dynamic_cast<QtPrompts*>(&prompts)) {
    if (!m_prompts) return;
    m_before = m_prompts->parent();
    m_prompts->setParent(window);
}

BoxesOver::~BoxesOver() {
    if (m_prompts) m_prompts->setParent(m_before);
}

}  // namespace platform
