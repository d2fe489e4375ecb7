#include "qt/BackgroundJob.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QThreadPool>
#include <QVBoxLayout>

#include <atomic>
#include <new>

namespace platform {

namespace {

constexpr int Steps = 1000;
// How often the window looks at the job: progress and the hand-over wait at most this.
constexpr std::chrono::milliseconds PollEvery(10);

}  // namespace

// Shared by the worker, which may outlive the BackgroundJob, and the window's side.
struct BackgroundJob::Run {
    JobControl control;
    std::atomic<bool> ended{false};
    bool failed = false;  // these two are written before `ended`
    std::string why;
    // Used on the GUI thread only.
    std::function<void()> finish;
    std::function<void(const std::string&)> onFailed;
    QString label;
    std::chrono::steady_clock::time_point showAt;
};

BackgroundJob::BackgroundJob(QWidget* window) : m_window(window) {
    m_poll.setInterval(PollEvery);
    connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
}

BackgroundJob::~BackgroundJob() { cancel(); }

void BackgroundJob::start(const QString& label, std::chrono::milliseconds delay, Work work,
                          std::function<void()> finish, std::function<void(const std::string&)> failed) {
    cancel();
    auto run = std::make_shared<Run>();
    run->finish = std::move(finish);
    run->onFailed = std::move(failed);
    run->label = label;
    run->showAt = std::chrono::steady_clock::now() + delay;
    m_running = run;
    QThreadPool::globalInstance()->start([run, work = std::move(work)] {
        try {
            work(run->control);
        } catch (const JobCancelled&) {
        } catch (const std::bad_alloc&) {
            run->failed = true;
            run->why = "there is not enough memory for it";
        } catch (const std::exception& e) {
            run->failed = true;
            run->why = e.what();
        } catch (...) {
            run->failed = true;
            run->why = "unexpected error";
        }
        run->ended.store(true, std::memory_order_release);
    });
    m_poll.start();
    // The result is handed over from the event loop only, never inside start().
    if (delay <= std::chrono::milliseconds(0)) showDialog(label);
}

void BackgroundJob::cancel() {
    if (!m_running) return;
    m_running->control.cancel = true;
    m_running.reset();
    end();
}

void BackgroundJob::end() {
    m_poll.stop();
    if (!m_dialog) return;
    // Later, not now: Cancel may be the dialog's own button, still in its click.
    m_dialog->disconnect(this);
    m_dialog->hide();
    m_dialog->deleteLater();
    m_dialog = nullptr;
    m_bar = nullptr;
}

void BackgroundJob::showDialog(const QString& label) {
    // Not QProgressDialog: its setValue() serves the event loop when it is modal, and
    // a job's end handled in there would delete the dialog under its own call.
    m_dialog = new QDialog(m_window);
    m_dialog->setWindowTitle(label);
    m_dialog->setWindowModality(Qt::WindowModal);
    auto* box = new QVBoxLayout(m_dialog);
    box->addWidget(new QLabel(label, m_dialog));
    m_bar = new QProgressBar(m_dialog);
    m_bar->setRange(0, Steps);
    m_bar->setMinimumWidth(300);
    box->addWidget(m_bar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, m_dialog);
    box->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, m_dialog, &QDialog::reject);
    // The button, Esc and the title bar's close all reject.
    connect(m_dialog, &QDialog::rejected, this, &BackgroundJob::cancel);
    m_dialog->show();
}

void BackgroundJob::poll() {
    if (!m_running) return;
    const std::shared_ptr<Run> run = m_running;
    if (run->ended.load(std::memory_order_acquire)) {
        m_running.reset();
        end();
        // Last: either may start another job, or end the window.
        if (run->failed)
            run->onFailed(run->why);
        else
            run->finish();
        return;
    }
    if (!m_dialog && std::chrono::steady_clock::now() >= run->showAt) showDialog(run->label);
    if (m_bar) {
        const uint64_t total = run->control.total, done = run->control.done;
        // No total yet: a busy bar.
        m_bar->setMaximum(total == 0 ? 0 : Steps);
        m_bar->setValue(total == 0 ? 0 : int(std::min(done, total) * Steps / total));
    }
}

bool BackgroundJob::waitIdle(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (busy() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !busy();
}

}  // namespace platform
