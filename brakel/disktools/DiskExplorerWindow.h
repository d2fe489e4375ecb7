// The window disk tool of the suite: shows the files of a disk image with their sizes
// and the free space, deletes a file or extracts it to a folder, makes a new blank
// image and works on that one, and adds every
// file dropped on it (a dropped-file list from another program through the window
// registry). Before replacing a file it asks in a window "Overwite?", where "Y" (typed
// or sent) means yes and "N" no. It closes on a close request.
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

private:
    enum class Report { StatusLine, Message };
    using Done = std::function<void(const std::string& output)>;

    // Makes a step and runs it; done gets mtools' output once it succeeded,
    // afterFailure runs once a failure was shown.
    void run(const std::function<DiskStep()>& make, const QString& doing, Report report, Done done,
             std::function<void()> afterFailure = {});
    void failed(const std::string& message, Report report);
    void setStatus(const QString& text);
    void updateActions();
    // Lists the image, then takes the next dropped file.
    void refresh();
    void showListing(const DiskListing& listing);
    void takeNextDrop(const DiskListing& listing);
    void answer(bool yes);
    void add(const std::filesystem::path& file);
    std::string selectedName() const;
    void deleteSelected();
    void extractSelected();
    void newImage();
    void showCaption();

    DiskImage m_disk;
    platform::Prompts& m_prompts;
    StepRunner* m_runner;
    std::deque<std::filesystem::path> m_queue;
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
};

}  // namespace brakel
