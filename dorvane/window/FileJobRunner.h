// Copy, move and delete off the GUI thread: one job at a time on a worker thread, the
// others waiting in order, a progress window with Cancel, and conflict questions asked
// on the GUI thread while the worker waits for the answer (as is the question of a full
// target).
//
//   runner.enqueue({"Copying", {src}, [=](FileOperations& ops) { return ops.copyInto({src}, to, false); },
//                   [this](const OpReport& r) { /* GUI thread: show what changed */ }});
//
// Cancel stops the running job between files (a file being copied loses its partial
// copy); the waiting jobs still run unless all are cancelled. Destroying the runner
// cancels everything and joins the worker, which is quick because the worker never
// blocks on the GUI: a pending question is abandoned as Cancel.
#pragma once

#include "FileOperations.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QTimer;
class QWidget;

namespace dorvane {

class FileProgressDialog;

struct FileJob {
    std::string title;                  // "Copying", "Moving", "Deleting"
    std::vector<std::string> measured;  // paths whose files and bytes make the totals
    std::function<OpReport(FileOperations&)> work;  // on the worker thread
    std::function<void(const OpReport&)> done;      // on the GUI thread
};

class FileJobRunner : public QObject {
    Q_OBJECT
public:
    // Asked on the GUI thread.
    using AskConflict = std::function<ConflictChoice(const std::string& source, const std::string& target)>;

    // The progress window is a child of parent; the runner itself has no QObject parent,
    // so its owner decides when it (and the worker) ends.
    FileJobRunner(QWidget* parent, AskConflict ask);
    ~FileJobRunner() override;

    void enqueue(FileJob job);
    bool idle() const { return !m_busy; }
    // Stops the running job; with all, the waiting ones are dropped too.
    void cancel(bool all);
    FileProgressDialog* dialog() const { return m_dialog; }
    // Called on the GUI thread each time the last job has finished.
    std::function<void()> onIdle;
    // Asked on the GUI thread when a target is full: true skips the file, false (and
    // no answer) stops the job.
    FileOperations::AskWhenFull askWhenFull;

private:
    void startNext();
    void finish(const OpReport& report);
    void showProgress();
    // Runs the question on the GUI thread while the worker waits; Cancel when the job
    // is cancelled meanwhile.
    ConflictChoice askFromWorker(std::function<ConflictChoice()> question);

    AskConflict m_ask;
    std::deque<FileJob> m_waiting;
    FileJob m_running;
    bool m_busy = false;
    std::thread m_worker;
    std::atomic<bool> m_cancel = false;
    std::mutex m_mutex;  // guards m_progress and the pending answers
    std::condition_variable m_answered;
    OpProgress m_progress;
    QTimer* m_poll = nullptr;
    int m_polls = 0;
    bool m_asking = false;  // a conflict question is open
    FileProgressDialog* m_dialog = nullptr;
};

}  // namespace dorvane
