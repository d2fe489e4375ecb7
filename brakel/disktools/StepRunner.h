// Runs one DiskStep at a time for the disk tool's window without ever waiting on
// mtools: the program runs as a CapturedProcess, a timer of the event loop reads its
// output, and its end comes back through the loop as one StepEnd (done with mtools'
// output, failed with a message carrying mtools' text, or cancelled).
//
// cancel() ends the program and its process group (TERM, then KILL after a short
// grace) and drops the step, whose work file goes with it: the image and the target
// stay as they were. A runner destroyed mid-run does the same.
//
//   runner.start(disk.listStep(), [](const StepEnd& end) { if (end.kind == StepEnd::Done) ...; });
#pragma once

#include "DiskStep.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class CapturedProcess;
}

namespace brakel {

struct StepEnd {
    enum Kind { Done, Failed, Cancelled };
    Kind kind = Done;
    std::string text;  // Done: mtools' output; Failed: the message
};

class StepRunner : public QObject {
    Q_OBJECT
public:
    using Finished = std::function<void(const StepEnd&)>;

    explicit StepRunner(QObject* parent = nullptr);
    ~StepRunner() override;

    // Starts the step's program; finished is called once, from the event loop, never
    // from inside start(). One step at a time: start() while busy() is a caller's fault.
    void start(DiskStep step, Finished finished);
    bool busy() const { return m_step.has_value(); }
    // Ends a running step; its end is reported as Cancelled.
    void cancel();

private:
    void tick();
    void end(StepEnd outcome);

    std::optional<DiskStep> m_step;
    Finished m_finished;
    std::unique_ptr<platform::CapturedProcess> m_process;
    std::string m_output;
    bool m_cancelled = false;
    QTimer m_timer;
};

}  // namespace brakel
