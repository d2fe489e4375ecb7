#include "QtPrompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::optional<std::string> Chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace

Answer QtPrompts::message(const std::string& text, const std::string& caption, Buttons buttons) {
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok: set = QMessageBox::Ok; break;
    case Buttons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox box(QMessageBox::NoIcon, Q(caption), Q(text), set, m_parent);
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
                                               const std::string& filter) {
    return Chosen(QFileDialog::getSaveFileName(m_parent, Q(caption), Q(path), Q(filter)));
}

std::optional<std::string> QtPrompts::chooseFolder(const std::string& caption, const std::string& dir) {
    return Chosen(QFileDialog::getExistingDirectory(m_parent, Q(caption), Q(dir)));
}

}  // namespace platform
