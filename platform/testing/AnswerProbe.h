// How long a window did not answer: a timer on the GUI thread that fires as often as
// it can, and the longest gap between two of its turns while the probe ran. A turn of
// the event loop that takes 0.5 s shows as a gap of 0.5 s. Benchmarks only.
//
//   bench::AnswerProbe probe;
//   work();                     // serving the event loop (a wait, Settle())
//   double worst = probe.longestGap();
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace bench {

class AnswerProbe {
public:
    AnswerProbe() {
        m_clock.start();
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    // In seconds, the time from the probe's start to its first turn included.
    double longestGap() {
        tick();
        return double(m_longest) / 1e9;
    }

private:
    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

}  // namespace bench
