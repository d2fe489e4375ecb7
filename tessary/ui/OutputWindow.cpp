/*
 * Shows a text in a separate window for copying; each showText replaces the previous text, and the
 * window can be closed and shown again.
 */
#include "OutputWindow.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessary {

// Qt::Window makes it a top-level window although it has a parent, which still owns it.
OutputWindow::OutputWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Output");
    auto* box = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName("Memo1");
    m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->addWidget(m_memo);
    auto* button = new QPushButton("Copy", this);
    box->addWidget(button);
    connect(button, &QPushButton::clicked, this, &OutputWindow::copy);
    resize(640, 400);
}

void OutputWindow::showText(const std::string& text) {
    m_memo->setPlainText(QString::fromStdString(text));
    show();
    raise();
}

// Takes the text as it stands in the field, including edits made there, then closes the window.
void OutputWindow::copy() {
    m_memo->selectAll();
    QGuiApplication::clipboard()->setText(m_memo->toPlainText());
    close();
}

}  // namespace tessary
