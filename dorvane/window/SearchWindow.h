// The results window of Search: names that fit the masks below one folder, listed as
// they are found (name, folder, size, date) by a worker thread, with Stop; a result
// opens as a double-click in the list would, or is shown in a new tab ("Go to").
#pragma once

#include "FolderSearch.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace dorvane {

class SearchWindow : public QDialog {
    Q_OBJECT
public:
    explicit SearchWindow(QWidget* parent);
    ~SearchWindow() override;

    void setFolder(const std::string& folder);
    void start();
    void stop();
    bool running() const { return m_worker.joinable(); }
    QLineEdit* maskBox() const { return m_mask; }
    QTreeWidget* results() const { return m_results; }
    std::string statusText() const;

    // With the folder and name of the chosen result.
    std::function<void(const std::string&, const std::string&)> onOpen;
    std::function<void(const std::string&, const std::string&)> onGoTo;

private:
    void collect();
    void finishRun();
    bool chosen(std::string& folder, std::string& name) const;

    std::string m_folder;
    QLineEdit* m_mask;
    QLabel* m_where;
    QLabel* m_status;
    QPushButton* m_startStop;
    QTreeWidget* m_results;
    QTimer* m_poll;
    std::thread m_worker;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_done = false;
    std::mutex m_mutex;
    std::vector<SearchHit> m_found;  // found by the worker, not yet shown
};

}  // namespace dorvane
