// Reads a started CapturedProcess as its pipes become ready, from socket notifiers,
// which every event loop serves: a modal box's, a file dialog's. (A loop that reads
// between its own waits is starved while a dialog runs its own loop, and the tool then
// blocks on a full pipe for as long as the box is open.)
//
// onOutput receives each piece read, standard output and standard error apart (either
// may be empty); onEnd runs once, when the process has ended and
// both pipes are drained. onHeld (when given) runs once before that, when the process
// itself has ended but a process it started still holds a pipe (heldByOthers()); the
// watch goes on reading until onEnd. A slow timer also polls, for what comes with no descriptor
// to watch: the kill after terminate()'s grace, a kernel without process descriptors.
// The process must outlive the watch.
//
//   CapturedOutputWatch watch(process, [&](std::string_view out, std::string_view err) { got += out; },
//                             [&] { loop.quit(); });
//   loop.exec();
#pragma once

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <string_view>

class QSocketNotifier;

namespace platform {

class CapturedProcess;

class CapturedOutputWatch : public QObject {
public:
    using Output = std::function<void(std::string_view standardOutput, std::string_view standardError)>;
    CapturedOutputWatch(CapturedProcess& process, Output onOutput,
                        std::function<void()> onEnd, std::function<void()> onHeld = {},
                        QObject* parent = nullptr);
    ~CapturedOutputWatch() override;

private:
    void readNow();
    // Notifiers for the descriptors the process still has open, none for closed ones.
    void follow();
    CapturedProcess& m_process;
    Output m_onOutput;
    std::function<void()> m_onEnd;
    std::function<void()> m_onHeld;
    std::array<int, 3> m_watched{-1, -1, -1};
    std::array<std::unique_ptr<QSocketNotifier>, 3> m_notifiers;
    QTimer m_tick;
    bool m_ended = false;
};

}  // namespace platform
