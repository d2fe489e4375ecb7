#include "LongProgress.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>

namespace qelmora {

namespace {

constexpr int kSteps = 1000;
// How often a wait for a worker looks at it.
constexpr int kWatchMs = 30;

}  // namespace

LongProgress::LongProgress(QWidget* window, const QString& title, const QString& label)
    : m_dialog(label, QStringLiteral("Cancel"), 0, kSteps, window) {
    m_dialog.setWindowTitle(title);
    m_dialog.setWindowModality(Qt::ApplicationModal);
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
    m_dialog.setMinimumDuration(0);
    m_dialog.show();
}

void LongProgress::setLabel(const QString& text) { m_dialog.setLabelText(text); }

void LongProgress::setValue(uint64_t part, uint64_t whole) {
    m_dialog.setValue(whole == 0 ? kSteps : int(std::min(part, whole) * kSteps / whole));
}

bool LongProgress::run(const std::function<bool()>& step, int intervalMs) {
    QEventLoop loop;
    bool cancelled = false;
    const QMetaObject::Connection cancel = QObject::connect(&m_dialog, &QProgressDialog::canceled, &loop, [&] {
        cancelled = true;
        loop.quit();
    });
    // Qt must not see an exception: it ends the loop and is thrown from here.
    std::exception_ptr error;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        try {
            if (step()) loop.quit();
        } catch (...) {
            error = std::current_exception();
            loop.quit();
        }
    });
    tick.start(intervalMs);
    loop.exec();
    QObject::disconnect(cancel);
    if (error) std::rethrow_exception(error);
    return !cancelled;
}

void LongProgress::runToEnd(const std::function<void()>& work) { runWorker(work, nullptr, {}); }

bool LongProgress::runOnWorker(const std::function<void()>& work, std::atomic<bool>& cancel,
                               const std::function<void()>& watch) {
    return runWorker(work, &cancel, watch);
}

bool LongProgress::runWorker(const std::function<void()>& work, std::atomic<bool>* cancel,
                             const std::function<void()>& watch) {
    std::future<void> job = std::async(std::launch::async, work);
    const auto ended = [&] {
        if (watch) watch();
        return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    // Without Cancel, Esc or closing the dialog only hides it, and the wait goes on.
    if (!cancel) m_dialog.setCancelButton(nullptr);
    bool cancelled = false;
    while (!run(ended, kWatchMs)) {
        if (cancel) {
            cancelled = true;
            *cancel = true;
            break;
        }
        m_dialog.show();
    }
    if (!cancel) m_dialog.setCancelButton(new QPushButton(QStringLiteral("Cancel")));
    // The loop also ends when the application quits: work may use what the caller
    // holds, so it is waited for here (a cancelled one stops at its next look).
    job.get();
    return !cancelled;
}

}  // namespace qelmora
