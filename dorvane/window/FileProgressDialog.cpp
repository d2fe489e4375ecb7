/*
 * A job begins with start, which resets the texts and the bar without showing the window;
 * showProgress then turns the running totals into text and a bar position, and shows the window on
 * request. Cancelling, by button or through reject, ends in one click handler that emits a signal
 * and leaves hiding to the owner.
 */
#include "FileProgressDialog.h"

#include "FolderListing.h"
#include "ShownName.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvane {

FileProgressDialog::FileProgressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("FileProgress");
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_count = new QLabel(this);
    m_current = new QLabel(this);
    // Otherwise a file name that looks like markup would be rendered as rich text.
    m_current->setTextFormat(Qt::PlainText);
    m_current->setMinimumWidth(420);
    m_waiting = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("Cancel");
    for (QWidget* w : std::initializer_list<QWidget*>{m_title, m_count, m_current, m_waiting, m_bar})
        layout->addWidget(w);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Disabled first, so a job gets one request; start enables it again.
        m_cancel->setEnabled(false);
        m_title->setText(m_title->text() + " (cancelling)");
        emit cancelRequested();
    });
}

void FileProgressDialog::start(const std::string& title, int waiting) {
    setWindowTitle(QString::fromStdString(title));
    m_title->setText(QString::fromStdString(title));
    m_count->clear();
    m_current->clear();
    // An empty range makes a busy indicator until totals are known.
    m_bar->setRange(0, 0);
    m_cancel->setEnabled(true);
    setWaiting(waiting);
}

void FileProgressDialog::setWaiting(int waiting) {
    m_waiting->setText(waiting > 0 ? QString("%1 more waiting").arg(waiting) : QString());
}

void FileProgressDialog::showProgress(const OpProgress& p, bool visible) {
    QString count = QString::number(p.files);
    if (p.totalFiles) count += " of " + QString::number(p.totalFiles);
    count += " files, " + QString::fromStdString(FormatSize(p.bytes));
    if (p.totalBytes) count += " of " + QString::fromStdString(FormatSize(p.totalBytes));
    m_count->setText(count);
    m_current->setText(QString::fromStdString(ShownPathText(p.current)));
    if (p.totalBytes > 0) {
        m_bar->setRange(0, 1000);
        // Scaled to thousandths because byte counts can exceed an int: 3,000,000 of 12,000,000
        // gives 250. The cap holds when more is done than was measured.
        m_bar->setValue(int(std::min<uint64_t>(1000, p.bytes * 1000 / p.totalBytes)));
    } else if (p.totalFiles > 0) {
        m_bar->setRange(0, 1000);
        m_bar->setValue(int(std::min<uint64_t>(1000, p.files * 1000 / p.totalFiles)));
    }
    if (visible && !isVisible()) QDialog::show();
}

std::string FileProgressDialog::countText() const { return m_count->text().toStdString(); }

void FileProgressDialog::reject() {
    // QDialog::reject is not called, so the window stays open.
    if (m_cancel->isEnabled()) m_cancel->click();
}

}  // namespace dorvane
