// A long job (reading a big picture) on a worker thread while the window goes on
// answering. After `delay` a progress dialog, modal to the window, shows how far the
// job got and offers Cancel; the window repaints and moves meanwhile, and takes no
// input that could change what the job's result will replace.
//
// The result comes back on the GUI thread: `finish` runs once the work returned, or
// `failed` with the message of what it threw. After Cancel, a newer start(), or once
// the BackgroundJob is gone, neither runs: the worker stops at its next step
// (JobControl::step) and what it made is dropped there. The work must therefore own
// or share everything it touches, never the window's state.
//
//   auto picture = std::make_shared<QImage>();
//   m_job.start("Reading big.png", 300ms,
//               [=](platform::JobControl& c) { *picture = Read(path, &c); },
//               [=] { m_background = *picture; }, [=](const std::string& why) { report(why); });
#pragma once

#include <QObject>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "JobControl.h"

class QProgressBar;
class QWidget;

namespace platform {

class BackgroundJob : public QObject {
public:
    using Work = std::function<void(JobControl&)>;

    explicit BackgroundJob(QWidget* window);
    ~BackgroundJob() override;

    void start(const QString& label, std::chrono::milliseconds delay, Work work, std::function<void()> finish,
               std::function<void(const std::string& why)> failed);
    // As the dialog's Cancel does.
    void cancel();
    bool busy() const { return m_running != nullptr; }
    // Serves the event loop until the job has ended and its result was handed over;
    // false when it is still running after `timeout`. For tests and benchmarks.
    bool waitIdle(std::chrono::milliseconds timeout);
    // The progress dialog while it is shown.
    QDialog* dialog() const { return m_dialog; }

private:
    struct Run;
    void poll();
    void end();
    void showDialog(const QString& label);

    QWidget* m_window;
    std::shared_ptr<Run> m_running;
    // Gone with the window, should the window end first.
    QPointer<QDialog> m_dialog;
    QProgressBar* m_bar = nullptr;
    QTimer m_poll;
};

}  // namespace platform
