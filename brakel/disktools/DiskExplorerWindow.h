// The window disk tool of the suite: shows the files of a disk image with their sizes
// and the free space, deletes a file or extracts it to a folder, makes a new blank
// image and works on that one, and adds every
// file dropped on it (a dropped-file list from another program through the window
// registry). Before replacing a file it asks in a window "Overwite?", where "Y" (typed
// or sent) means yes and "N" no. It closes on a close request.
#pragma once

#include "DiskImage.h"
#include "qt/QtPrompts.h"

#include <QWidget>

#include <deque>
#include <filesystem>

class QLabel;
class QListWidget;

namespace platform {
class WindowLink;
}

namespace brakel {

class OverwritePrompt;

class DiskExplorerWindow : public QWidget {
    Q_OBJECT
public:
    explicit DiskExplorerWindow(const std::filesystem::path& image);

    void addFiles(const std::vector<std::string>& files);
    const QString& status() const { return m_status; }

private:
    void processNext();
    void answer(bool yes);
    void add(const std::filesystem::path& file);
    void refresh();
    std::string selectedName() const;
    void deleteSelected();
    void extractSelected();
    void newImage();
    void showCaption();

    DiskImage m_disk;
    platform::QtPrompts m_prompts;
    std::deque<std::filesystem::path> m_queue;
    OverwritePrompt* m_prompt = nullptr;
    QListWidget* m_list;
    QLabel* m_statusLine;
    QLabel* m_freeLine;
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
