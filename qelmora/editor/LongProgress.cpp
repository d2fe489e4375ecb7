#include "LongProgress.h"

#include <QEventLoop>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>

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

void LongProgress::runToEnd(const std::function<void()>& work) {
    struct Shared {
        std::atomic<bool> done{false};
        std::exception_ptr error;
    } shared;
    QThreadPool::globalInstance()->start([&work, &shared] {
        try {
            work();
        } catch (...) {
            shared.error = std::current_exception();
        }
        shared.done = true;
    });
    // No Cancel; Esc or closing the dialog only hides it, and the wait goes on.
    m_dialog.setCancelButton(nullptr);
    while (!run([&] { return shared.done.load(); }, kWatchMs)) m_dialog.show();
    m_dialog.setCancelButton(new QPushButton(QStringLiteral("Cancel")));
    if (shared.error) std::rethrow_exception(shared.error);
}

}  // namespace qelmora
