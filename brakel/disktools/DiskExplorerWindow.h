// The window disk tool of the suite: shows the files of a disk image (hidden ones too)
// in columns with their sizes and dates and the free space, deletes a file or extracts
// it to a folder, makes a new blank image and works on that one, and adds files under
// their MSX names: chosen with Add, dropped from the desktop, or dropped by another
// program (a dropped-file list through the window registry). Before replacing a file
// it asks in a window "Overwite?", where "Y" (typed or sent) means yes, and "N", Esc
// or closing the question no. It closes on a close request. Its caption names the
// image by its absolute path, so the launcher finds the tool of the image it needs.
//
// What became of each added file is also written to standard output as a DropReport
// line: the launcher that started the tool reads it instead of waiting.
//
// mtools runs through a StepRunner, one step at a time, never waited on: while a step
// runs the window shows a busy bar and Cancel, and its own actions are disabled;
// dropped files wait in a queue. A failed step of a command (Delete, Extract, New
// image) is shown in a message with mtools' text; a failed listing or dropped file is
// shown in the status line (the launcher watches the image and says what went wrong).
#pragma once

#include "DiskImage.h"
#include "Prompts.h"
#include "StepRunner.h"

#include <QWidget>

#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace brakel {

class OverwritePrompt;

class DiskExplorerWindow : public QWidget {
    Q_OBJECT
public:
    DiskExplorerWindow(const std::filesystem::path& image, platform::Prompts& prompts);

    void addFiles(const std::vector<std::string>& files);
    // The outcome of the last step ("added GAME.BIN", an error text, "cancelled").
    const QString& status() const { return m_status; }
    bool busy() const { return m_runner->busy(); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Report { StatusLine, Message };
    using Done = std::function<void(const std::string& output)>;
    using Failure = std::function<void(const std::string& message)>;

    // Makes a step and runs it; done gets mtools' output once it succeeded,
    // afterFailure gets the message once it was shown.
    void run(const std::function<DiskStep()>& make, const QString& doing, Report report, Done done,
             Failure afterFailure = {});
    void failed(const std::string& message, Report report);
    void setStatus(const QString& text);
    void updateActions();
    // Lists the image, then takes the next dropped file.
    void refresh();
    void showListing(const DiskListing& listing);
    void takeNextDrop(const DiskListing& listing);
    void answer(bool yes);
    void add(const std::filesystem::path& file);
    void report(int kind, const std::filesystem::path& file, const std::string& text);
    void addChosen();
    std::string selectedName() const;
    void deleteSelected();
    void extractSelected();
    void newImage();
    void showCaption();

    DiskImage m_disk;
    platform::Prompts& m_prompts;
    StepRunner* m_runner;
    std::deque<std::filesystem::path> m_queue;
    std::uintmax_t m_freeBytes = 0;  // as the last listing said
    OverwritePrompt* m_prompt = nullptr;
    QListWidget* m_list;
    QLabel* m_statusLine;
    QLabel* m_freeLine;
    QProgressBar* m_busyBar;
    QPushButton* m_cancel;
    std::vector<QPushButton*> m_actions;
    QString m_doing;  // what the running step does, in the status line meanwhile
    QString m_status;
};

class OverwritePrompt : public QWidget {
    Q_OBJECT
public:
    OverwritePrompt(const QString& name, QWidget* owner);

signals:
    void answered(bool yes);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace brakel
