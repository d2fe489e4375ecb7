#include "QtPrompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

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

QMessageBox::StandardButton BoxButton(Answer answer) {
    switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

}  // namespace

Answer QtPrompts::message(const std::string& text, const std::string& caption, Buttons buttons,
                          MessageStyle style) {
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok: set = QMessageBox::Ok; break;
    case Buttons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox box(BoxIcon(style.icon), Q(caption), Q(text), set, m_parent);
    if (style.defaultAnswer) box.setDefaultButton(BoxButton(*style.defaultAnswer));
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
    if (!ok) return std::nullopt;
    return value.toStdString();
}

std::optional<std::string> QtPrompts::openFile(const std::string& caption, const std::string& dir,
                                               const std::string& filter) {
    return Chosen(QFileDialog::getOpenFileName(m_parent, Q(caption), Q(dir), Q(filter)));
}

std::optional<std::string> QtPrompts::saveFile(const std::string& caption, const std::string& path,
                                               const std::string& filter, const std::string& defaultExtension) {
    QFileDialog dialog(m_parent, Q(caption), Q(path), Q(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(Q(defaultExtension));
    const QFileInfo initial(Q(path));
    if (!path.empty() && !initial.isDir()) dialog.selectFile(initial.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return Chosen(dialog.selectedFiles().front());
}

std::optional<std::string> QtPrompts::chooseFolder(const std::string& caption, const std::string& dir) {
    return Chosen(QFileDialog::getExistingDirectory(m_parent, Q(caption), Q(dir)));
}

}  // namespace platform
