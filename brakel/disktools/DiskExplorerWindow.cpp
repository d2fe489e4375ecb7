#include "DiskExplorerWindow.h"

#include "qt/WindowLink.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <iostream>

namespace fs = std::filesystem;

namespace brakel {

DiskExplorerWindow::DiskExplorerWindow(const fs::path& image) : m_disk(image), m_prompts(this) {
    showCaption();
    resize(360, 300);
    m_list = new QListWidget(this);
    m_statusLine = new QLabel(this);
    m_freeLine = new QLabel(this);
    auto* deleteButton = new QPushButton("Delete", this);
    auto* extractButton = new QPushButton("Extract...", this);
    auto* newButton = new QPushButton("New image...", this);
    connect(deleteButton, &QPushButton::clicked, this, &DiskExplorerWindow::deleteSelected);
    connect(extractButton, &QPushButton::clicked, this, &DiskExplorerWindow::extractSelected);
    connect(newButton, &QPushButton::clicked, this, &DiskExplorerWindow::newImage);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(deleteButton);
    buttons->addWidget(extractButton);
    buttons->addWidget(newButton);
    buttons->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addLayout(buttons);
    column->addWidget(m_list);
    column->addWidget(m_freeLine);
    column->addWidget(m_statusLine);
    auto* link = new platform::WindowLink(this, "TDiskExplorer");
    link->onDropFiles = [this](const std::vector<std::string>& files) { addFiles(files); };
    refresh();
}

void DiskExplorerWindow::refresh() {
    m_list->clear();
    try {
        const DiskListing listing = m_disk.listing();
        for (const auto& f : listing.files) {
            auto* item = new QListWidgetItem(QString("%1  %2 bytes").arg(QString::fromStdString(f.name), -12).arg(f.size));
            item->setData(Qt::UserRole, QString::fromStdString(f.name));
            m_list->addItem(item);
        }
        m_freeLine->setText(QString("%1 files, %2 bytes free").arg(listing.files.size()).arg(listing.freeBytes));
    } catch (const std::exception& e) {
        m_status = QString::fromStdString(e.what());
        m_statusLine->setText(m_status);
    }
}

void DiskExplorerWindow::addFiles(const std::vector<std::string>& files) {
    for (const auto& f : files) m_queue.emplace_back(f);
    if (!m_prompt) processNext();
}

void DiskExplorerWindow::processNext() {
    while (!m_queue.empty() && !m_prompt) {
        const fs::path file = m_queue.front();
        bool exists = false;
        try {
            exists = m_disk.contains(ShortName(file));
        } catch (const std::exception&) {
            // An unreadable image shows its error when the file is added.
        }
        if (!exists) {
            m_queue.pop_front();
            add(file);
            continue;
        }
        m_prompt = new OverwritePrompt(QString::fromStdString(ShortName(file)), this);
        connect(m_prompt, &OverwritePrompt::answered, this, &DiskExplorerWindow::answer);
        m_prompt->show();
    }
}

void DiskExplorerWindow::answer(bool yes) {
    if (!m_prompt || sender() != m_prompt) return;  // a second answer to the same prompt
    m_prompt->deleteLater();
    m_prompt = nullptr;
    const fs::path file = m_queue.front();
    m_queue.pop_front();
    if (yes) add(file);
    processNext();
}

void DiskExplorerWindow::add(const fs::path& file) {
    try {
        m_disk.addFile(file);
        m_status = "added " + QString::fromStdString(ShortName(file));
    } catch (const std::exception& e) {
        m_status = QString::fromStdString(e.what());
        std::cerr << "diskexplorer: " << e.what() << "\n";
    }
    m_statusLine->setText(m_status);
    refresh();
}

std::string DiskExplorerWindow::selectedName() const {
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->data(Qt::UserRole).toString().toStdString() : std::string();
}

void DiskExplorerWindow::deleteSelected() {
    const std::string name = selectedName();
    if (name.empty()) return;
    if (m_prompts.message("Delete " + name + " from the disk?", "Delete", platform::Buttons::YesNo,
                          {platform::Icon::Question, platform::Answer::No}) != platform::Answer::Yes)
        return;
    platform::Guard(m_prompts, [&] {
        m_disk.remove(name);
        m_status = "deleted " + QString::fromStdString(name);
        m_statusLine->setText(m_status);
    });
    refresh();
}

void DiskExplorerWindow::extractSelected() {
    const std::string name = selectedName();
    if (name.empty()) return;
    const auto folder = m_prompts.chooseFolder("Extract " + name + " to", m_disk.path().parent_path().string());
    if (!folder) return;
    platform::Guard(m_prompts, [&] {
        const auto written = m_disk.extract(name, *folder);
        m_status = "extracted to " + QString::fromStdString(written.string());
        m_statusLine->setText(m_status);
    });
}

// The launcher finds the tool by the caption's ending, whichever image it shows.
void DiskExplorerWindow::showCaption() {
    setWindowTitle(QString::fromStdString(m_disk.path().filename().string()) + " - DiskExplorer");
}

void DiskExplorerWindow::newImage() {
    const auto path = m_prompts.saveFile("New disk image", m_disk.path().parent_path().string(),
                                         "Disk images (*.dsk);;All files (*)", "dsk");
    if (!path) return;
    platform::Guard(m_prompts, [&] {
        m_disk = DiskImage::CreateBlank(*path);
        m_status = "new image " + QString::fromStdString(*path);
        m_statusLine->setText(m_status);
        showCaption();
        refresh();
    });
}

OverwritePrompt::OverwritePrompt(const QString& name, QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle("Overwite?");
    auto* text = new QLabel(name + " is already on the disk. Replace it? (Y/N)", this);
    auto* yes = new QPushButton("Yes", this);
    auto* no = new QPushButton("No", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* column = new QVBoxLayout(this);
    column->addWidget(text);
    column->addLayout(buttons);
    connect(yes, &QPushButton::clicked, this, [this] { emit answered(true); });
    connect(no, &QPushButton::clicked, this, [this] { emit answered(false); });
    auto* link = new platform::WindowLink(this, "TOverwritePrompt");
    // A close request is a "no", as closing a question box is.
    link->onClose = [this] { emit answered(false); };
    link->onKey = [this](int key) {
        if (key == 'Y' || key == 'y') emit answered(true);
        if (key == 'N' || key == 'n') emit answered(false);
    };
}

void OverwritePrompt::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Y) emit answered(true);
    else if (event->key() == Qt::Key_N || event->key() == Qt::Key_Escape) emit answered(false);
    else QWidget::keyPressEvent(event);
}

}  // namespace brakel
