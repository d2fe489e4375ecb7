#include "DiskExplorerWindow.h"

#include "DropReport.h"
#include "TextUtil.h"
#include "qt/WindowLink.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iostream>
#include <optional>

namespace fs = std::filesystem;

namespace brakel {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

DiskExplorerWindow::DiskExplorerWindow(const fs::path& image, platform::Prompts& prompts)
    : m_disk(image), m_prompts(prompts), m_runner(new StepRunner(this)) {
    showCaption();
    resize(360, 300);
    m_list = new QListWidget(this);
    m_list->setObjectName("lstFiles");
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));  // the columns line up
    setAcceptDrops(true);
    m_statusLine = new QLabel(this);
    m_statusLine->setWordWrap(true);
    m_freeLine = new QLabel(this);
    m_busyBar = new QProgressBar(this);
    m_busyBar->setRange(0, 0);  // no measure of mtools' progress: a busy bar
    m_busyBar->setMaximumWidth(80);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("btnCancel");
    auto* deleteButton = new QPushButton("Delete", this);
    deleteButton->setObjectName("btnDelete");
    auto* extractButton = new QPushButton("Extract...", this);
    extractButton->setObjectName("btnExtract");
    auto* newButton = new QPushButton("New image...", this);
    newButton->setObjectName("btnNewImage");
    auto* addButton = new QPushButton("Add...", this);
    addButton->setObjectName("btnAdd");
    m_actions = {addButton, deleteButton, extractButton, newButton};
    connect(addButton, &QPushButton::clicked, this, &DiskExplorerWindow::addChosen);
    connect(deleteButton, &QPushButton::clicked, this, &DiskExplorerWindow::deleteSelected);
    connect(extractButton, &QPushButton::clicked, this, &DiskExplorerWindow::extractSelected);
    connect(newButton, &QPushButton::clicked, this, &DiskExplorerWindow::newImage);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The files dropped so far go with the step; later drops are taken as usual.
        m_queue.clear();
        m_runner->cancel();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(extractButton);
    buttons->addWidget(newButton);
    buttons->addStretch();
    auto* progress = new QHBoxLayout;
    progress->addWidget(m_statusLine, 1);
    progress->addWidget(m_busyBar);
    progress->addWidget(m_cancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(buttons);
    column->addWidget(m_list);
    column->addWidget(m_freeLine);
    column->addLayout(progress);
    auto* link = new platform::WindowLink(this, "TDiskExplorer");
    link->onDropFiles = [this](const std::vector<std::string>& files) { addFiles(files); };
    refresh();
}

void DiskExplorerWindow::run(const std::function<DiskStep()>& make, const QString& doing, Report report, Done done,
                             Failure afterFailure) {
    std::optional<DiskStep> step;
    try {
        step.emplace(make());
    } catch (const std::exception& e) {
        failed(e.what(), report);
        if (afterFailure) afterFailure(e.what());
        return;
    }
    m_doing = doing;
    m_runner->start(std::move(*step), [this, report, done = std::move(done),
                                       afterFailure = std::move(afterFailure)](const StepEnd& end) {
        updateActions();
        if (end.kind == StepEnd::Done) {
            done(end.text);
        } else if (end.kind == StepEnd::Failed) {
            failed(end.text, report);
            if (afterFailure) afterFailure(end.text);
        } else {
            setStatus("cancelled");
        }
        // Files dropped while a command ran are taken now.
        if (!busy() && !m_prompt && !m_queue.empty()) refresh();
        updateActions();
    });
    updateActions();
}

void DiskExplorerWindow::failed(const std::string& message, Report report) {
    setStatus(Q(message));
    std::cerr << "diskexplorer: " << message << "\n";
    if (report == Report::Message)
        m_prompts.message(message, "Error", platform::Buttons::Ok, {platform::Icon::Stop, std::nullopt});
}

void DiskExplorerWindow::setStatus(const QString& text) {
    m_status = text;
    if (!busy()) m_statusLine->setText(m_status);
}

void DiskExplorerWindow::updateActions() {
    const bool running = busy();
    const bool idle = !running && !m_prompt && m_queue.empty();
    for (QPushButton* action : m_actions) action->setEnabled(idle);
    m_cancel->setEnabled(running);
    m_busyBar->setVisible(running);
    m_statusLine->setText(running ? m_doing : m_status);
}

void DiskExplorerWindow::refresh() {
    run([this] { return m_disk.listStep(); }, "reading " + Q(m_disk.path().filename().string()) + "...",
        Report::StatusLine,
        [this](const std::string& output) {
            const DiskListing listing = ParseMdir(output);
            showListing(listing);
            takeNextDrop(listing);
        },
        [this](const std::string&) {
            m_list->clear();
            m_freeLine->clear();
            // An unreadable image: the next dropped file shows the error of its own step.
            if (m_queue.empty() || m_prompt) return;
            const fs::path file = m_queue.front();
            m_queue.pop_front();
            add(file);
        });
}

void DiskExplorerWindow::showListing(const DiskListing& listing) {
    m_list->clear();
    m_freeBytes = listing.freeBytes;
    for (const auto& f : listing.files) {
        auto* item = new QListWidgetItem(QString("%1 %2  %3").arg(Q(f.name), -12).arg(f.size, 9).arg(Q(f.date)));
        item->setData(Qt::UserRole, Q(f.name));
        m_list->addItem(item);
    }
    m_freeLine->setText(QString("%1 files, %2 bytes free").arg(listing.files.size()).arg(listing.freeBytes));
}

void DiskExplorerWindow::addFiles(const std::vector<std::string>& files) {
    for (const auto& f : files) m_queue.emplace_back(f);
    // Otherwise the running step or the open question takes them in turn.
    if (!busy() && !m_prompt) refresh();
    updateActions();
}

void DiskExplorerWindow::takeNextDrop(const DiskListing& listing) {
    if (m_queue.empty() || m_prompt) return;
    const fs::path file = m_queue.front();
    std::string name;
    try {
        name = ShortName(file);
    } catch (const std::exception& e) {
        // Refused with its reason; the files after it are taken against a fresh listing.
        m_queue.pop_front();
        report(DropReport::Failed, file, e.what());
        failed(e.what(), Report::Message);
        if (!busy()) refresh();
        return;
    }
    const bool exists = std::any_of(listing.files.begin(), listing.files.end(),
                                    [&](const DiskEntry& e) { return e.name == name; });
    if (!exists) {
        m_queue.pop_front();
        add(file);
        return;
    }
    m_prompt = new OverwritePrompt(Q(name), this);
    connect(m_prompt, &OverwritePrompt::answered, this, &DiskExplorerWindow::answer);
    m_prompt->show();
}

void DiskExplorerWindow::answer(bool yes) {
    if (!m_prompt || sender() != m_prompt) return;  // a second answer to the same prompt
    m_prompt->deleteLater();
    m_prompt = nullptr;
    const fs::path file = m_queue.front();
    m_queue.pop_front();
    if (yes) {
        add(file);
    } else {
        report(DropReport::Kept, file, "not replaced");
        if (!m_queue.empty()) refresh();
    }
    updateActions();
}

void DiskExplorerWindow::add(const fs::path& file) {
    const std::string msxName = ShortName(file);
    const QString name = Q(msxName);
    run([this, file] { return m_disk.addStep(file); }, "adding " + name + "...", Report::StatusLine,
        [this, file, name](const std::string&) {
            setStatus("added " + name);
            report(DropReport::Added, file, name.toStdString());
            refresh();
        },
        [this, file, msxName](const std::string& message) {
            std::string text = message;
            if (SaysDiskFull(message)) {
                std::error_code ec;
                text += "\n" + SpaceNote(msxName, fs::file_size(file, ec), m_freeBytes) + ".";
                // The line names the file as the disk shows it, as "added" does: a file
                // the launcher hands over is a copy in a folder of its own.
                std::string shown = text;
                platform::ReplaceAll(shown, file.string(), msxName);
                setStatus(Q(shown));
            }
            report(DropReport::Failed, file, text);
            // The listing goes on with the files dropped after this one.
            if (!busy()) refresh();
        });
}

void DiskExplorerWindow::report(int kind, const fs::path& file, const std::string& text) {
    std::cout << DropReportLine({DropReport::Kind(kind), file.string(), text}) << std::flush;
}

void DiskExplorerWindow::addChosen() {
    if (busy()) return;
    const auto file = m_prompts.openFile("Add to " + m_disk.path().filename().string(),
                                         m_disk.path().parent_path().string(), "All files (*)");
    if (file) addFiles({*file});
}

void DiskExplorerWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Files dropped from the desktop are added as the launcher's drops are.
void DiskExplorerWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    if (files.empty()) return;
    event->acceptProposedAction();
    addFiles(files);
}

std::string DiskExplorerWindow::selectedName() const {
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->data(Qt::UserRole).toString().toStdString() : std::string();
}

void DiskExplorerWindow::deleteSelected() {
    const std::string name = selectedName();
    if (name.empty() || busy()) return;
    if (m_prompts.message("Delete " + name + " from the disk?", "Delete", platform::Buttons::YesNo,
                          {platform::Icon::Question, platform::Answer::No}) != platform::Answer::Yes)
        return;
    run([this, name] { return m_disk.removeStep(name); }, "deleting " + Q(name) + "...", Report::Message,
        [this, name](const std::string&) {
            setStatus("deleted " + Q(name));
            refresh();
        });
}

void DiskExplorerWindow::extractSelected() {
    const std::string name = selectedName();
    if (name.empty() || busy()) return;
    const auto folder = m_prompts.chooseFolder("Extract " + name + " to", m_disk.path().parent_path().string());
    if (!folder) return;
    const fs::path target = fs::path(*folder) / name;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec)) &&
        m_prompts.message(target.string() + " exists already. Replace it?", "Extract", platform::Buttons::YesNo,
                          {platform::Icon::Question, platform::Answer::No}) != platform::Answer::Yes)
        return;
    // A drop may have started a step while the questions were open.
    if (busy()) return;
    run([this, name, folder = fs::path(*folder)] { return m_disk.extractStep(name, folder); },
        "extracting " + Q(name) + "...", Report::Message,
        [this, target](const std::string&) { setStatus("extracted to " + Q(target.string())); });
}

// The launcher finds the tool of its image by the caption.
void DiskExplorerWindow::showCaption() { setWindowTitle(Q(DiskExplorerCaption(m_disk.path()))); }

void DiskExplorerWindow::newImage() {
    if (busy()) return;
    const auto path = m_prompts.saveFile("New disk image", m_disk.path().parent_path().string(),
                                         "Disk images (*.dsk);;All files (*)", "dsk");
    if (!path) return;
    run([path = fs::path(*path)] { return DiskImage::BlankStep(path); }, "making " + Q(*path) + "...",
        Report::Message, [this, path = *path](const std::string&) {
            m_disk = DiskImage(path);
            setStatus("new image " + Q(path));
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

// Closing the question is a "no", as closing a question box is.
void OverwritePrompt::closeEvent(QCloseEvent* event) {
    emit answered(false);
    event->accept();
}

void OverwritePrompt::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Y) emit answered(true);
    else if (event->key() == Qt::Key_N || event->key() == Qt::Key_Escape) emit answered(false);
    else QWidget::keyPressEvent(event);
}

}  // namespace brakel
