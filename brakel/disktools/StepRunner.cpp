#include "StepRunner.h"

#include "Process.h"

#include <stdexcept>
#include <utility>

namespace brakel {

namespace {

// Often enough that a short mtools run feels immediate.
constexpr int kPollMs = 20;

}  // namespace

StepRunner::StepRunner(QObject* parent) : QObject(parent) {
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &StepRunner::tick);
}

// The process goes first (killed with its group), then the step with its work file.
StepRunner::~StepRunner() { m_process.reset(); }

void StepRunner::start(DiskStep step, Finished finished) {
    m_step.emplace(std::move(step));
    m_finished = std::move(finished);
    m_output.clear();
    m_cancelled = false;
    m_process = std::make_unique<platform::CapturedProcess>();
    std::string error;
    if (!m_process->start(m_step->argv(), {}, &error)) {
        m_process.reset();
        // Reported from the loop as every other end, so the caller is never re-entered.
        QTimer::singleShot(0, this, [this, message = m_step->cannotStart(error)] {
            end({StepEnd::Failed, message});
        });
        return;
    }
    m_timer.start();
}

void StepRunner::cancel() {
    if (!m_process) return;
    m_cancelled = true;
    m_process->terminate();
}

void StepRunner::tick() {
    // A tool that writes fast is read in several passes per tick.
    for (int pass = 0; pass < 16; ++pass) {
        const size_t before = m_output.size();
        if (!m_process->poll(m_output, 0)) {
            m_timer.stop();
            const int exitCode = m_process->exitCode();
            m_process.reset();
            StepEnd outcome{StepEnd::Cancelled, {}};
            if (!m_cancelled) {
                try {
                    outcome = {StepEnd::Done, m_step->complete(exitCode, m_output)};
                } catch (const std::exception& e) {
                    outcome = {StepEnd::Failed, e.what()};
                }
            }
            return end(std::move(outcome));
        }
        if (m_output.size() == before) return;
    }
}

void StepRunner::end(StepEnd outcome) {
    // Idle before the report, which may start the next step.
    m_step.reset();
    Finished finished = std::move(m_finished);
    m_finished = nullptr;
    finished(outcome);
}

}  // namespace brakel
