#include "qt/CapturedOutputWatch.h"

#include "Process.h"

#include <QSocketNotifier>

#include <string>
#include <utility>

namespace platform {

namespace {

// A ready pipe is read a few times per wake-up: a fast tool fills a pipe in far less
// than one pass of the event loop takes, and a few reads still leave keys waiting
// for well under a millisecond.
constexpr int kReadsPerWake = 8;
constexpr int kTickMs = 50;

}  // namespace

CapturedOutputWatch::CapturedOutputWatch(CapturedProcess& process, Output onOutput,
                                         std::function<void()> onEnd, std::function<void()> onHeld,
                                         QObject* parent)
    : QObject(parent),
      m_process(process),
      m_onOutput(std::move(onOutput)),
      m_onEnd(std::move(onEnd)),
      m_onHeld(std::move(onHeld)) {
    follow();
    connect(&m_tick, &QTimer::timeout, this, [this] { readNow(); });
    m_tick.start(kTickMs);
}

CapturedOutputWatch::~CapturedOutputWatch() = default;

void CapturedOutputWatch::follow() {
    const std::array<int, 3> fds = m_process.readyDescriptors();
    for (size_t i = 0; i < fds.size(); ++i) {
        if (fds[i] == m_watched[i]) continue;
        // The process has closed the old descriptor inside poll(); its notifier goes
        // before the event loop could look at that number again.
        m_notifiers[i].reset();
        m_watched[i] = fds[i];
        if (fds[i] < 0) continue;
        m_notifiers[i] = std::make_unique<QSocketNotifier>(fds[i], QSocketNotifier::Read);
        connect(m_notifiers[i].get(), &QSocketNotifier::activated, this, [this] { readNow(); });
    }
}

void CapturedOutputWatch::readNow() {
    if (m_ended) return;
    std::string out, err;
    bool more = true;
    for (int i = 0; i < kReadsPerWake && more; ++i) {
        const size_t before = out.size() + err.size();
        more = m_process.poll(out, 0, &err);
        if (out.size() + err.size() == before) break;
    }
    follow();
    if (!out.empty() || !err.empty()) m_onOutput(out, err);
    if (more) {
        if (m_process.heldByOthers() && m_onHeld) std::exchange(m_onHeld, {})();
        return;
    }
    m_ended = true;
    m_tick.stop();
    for (auto& n : m_notifiers) n.reset();
    m_onEnd();
}

}  // namespace platform
