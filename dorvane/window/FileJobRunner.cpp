/*
 * Jobs travel in a circle here: enqueue starts one or leaves it in the queue, startNext launches
 * the worker thread, and the worker posts its report back as a queued call to finish, which joins
 * the thread and starts the next job. The queue, m_busy and m_running are touched on the GUI
 * thread alone. Progress and answers cross threads under m_mutex, with a timer copying the latest
 * progress into the dialog.
 */
#include "FileJobRunner.h"

#include "FileProgressDialog.h"

#include <QTimer>
#include <QWidget>

#include <memory>

namespace dorvane {

namespace {

// With four polls needed, the window first appears about 400 ms after a job starts.
constexpr int kPollMs = 100;
// Short jobs finish before the progress window would flash up.
constexpr int kPollsBeforeShowing = 4;

}  // namespace

FileJobRunner::FileJobRunner(QWidget* parent, AskConflict ask) : m_ask(std::move(ask)) {
    m_dialog = new FileProgressDialog(parent);
    connect(m_dialog, &FileProgressDialog::cancelRequested, this, [this] { cancel(false); });
    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, [this] { showProgress(); });
}

FileJobRunner::~FileJobRunner() {
    m_waiting.clear();
    {
        // The flag is atomic, yet it is set under the mutex: otherwise it could change between the
        // worker's test and its going to sleep, and the notify would be missed.
        std::lock_guard lock(m_mutex);
        m_cancel = true;
    }
    m_answered.notify_all();
    if (m_worker.joinable()) m_worker.join();
    delete m_dialog;
}

void FileJobRunner::enqueue(FileJob job) {
    m_waiting.push_back(std::move(job));
    if (!m_busy) startNext();
    else m_dialog->setWaiting(int(m_waiting.size()));
}

void FileJobRunner::cancel(bool all) {
    if (all) m_waiting.clear();
    {
        std::lock_guard lock(m_mutex);
        m_cancel = true;
    }
    m_answered.notify_all();
}

// Needs a waiting job and a joined m_worker, since assigning to a joinable std::thread ends the
// program.
void FileJobRunner::startNext() {
    m_running = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_busy = true;
    // Clears a cancel meant for the previous job; this must come before the new thread starts.
    m_cancel = false;
    {
        std::lock_guard lock(m_mutex);
        m_progress = OpProgress();
    }
    m_polls = 0;
    m_dialog->start(m_running.title, int(m_waiting.size()));
    m_poll->start();
    // The worker gets its own copies, so it never reads m_running, which finish moves from.
    m_worker = std::thread([this, work = m_running.work, measured = m_running.measured] {
        FileOperations ops(
            [this](const std::string& s, const std::string& t) { return askFromWorker([=, this] { return m_ask(s, t); }); },
            [this](const OpProgress& p) {
                std::lock_guard lock(m_mutex);
                m_progress = p;
            },
            &m_cancel);
        ops.setAskWhenFull([this](const std::string& target, const std::string& why) {
            return askFromWorker([=, this] {
                       const bool skip = askWhenFull && askWhenFull(target, why);
                       return ConflictChoice(skip ? ConflictAnswer::Skip : ConflictAnswer::Cancel);
                   }).answer == ConflictAnswer::Skip;
        });
        ops.measure(measured);
        OpReport report = work(ops);
        // Dropped unread when the runner is gone first.
        QMetaObject::invokeMethod(this, [this, report] { finish(report); }, Qt::QueuedConnection);
    });
}

void FileJobRunner::finish(const OpReport& report) {
    // The worker has posted its last word and is ending: the join is immediate.
    m_worker.join();
    m_poll->stop();
    // Moved out before done is called: with nothing waiting, a job enqueued by done starts at once
    // and fills m_running, and onIdle is then skipped.
    FileJob job = std::move(m_running);
    m_running = FileJob();
    if (m_waiting.empty()) {
        m_busy = false;
        m_dialog->hide();
    }
    if (job.done) job.done(report);
    if (!m_waiting.empty()) startNext();
    else if (onIdle && !m_busy) onIdle();
}

void FileJobRunner::showProgress() {
    OpProgress p;
    {
        std::lock_guard lock(m_mutex);
        p = m_progress;
    }
    // Shown over an open question, the progress window would hide it, and its Cancel
    // cannot be clicked while the question waits.
    m_dialog->showProgress(p, ++m_polls >= kPollsBeforeShowing && !m_asking);
}

ConflictChoice FileJobRunner::askFromWorker(std::function<ConflictChoice()> question) {
    struct Pending {
        bool done = false;
        ConflictChoice choice;
    };
    // Shared ownership, because a cancelled worker returns while its question may still be open;
    // the late answer then still has somewhere to go.
    auto pending = std::make_shared<Pending>();
    QMetaObject::invokeMethod(
        this,
        [this, pending, question] {
            m_asking = true;
            ConflictChoice c = m_cancel ? ConflictChoice(ConflictAnswer::Cancel) : question();
            m_asking = false;
            {
                std::lock_guard lock(m_mutex);
                pending->choice = c;
                pending->done = true;
            }
            m_answered.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_answered.wait(lock, [&] { return pending->done || m_cancel.load(); });
    // An answer that has arrived wins over a cancel.
    return pending->done ? pending->choice : ConflictChoice(ConflictAnswer::Cancel);
}

}  // namespace dorvane
