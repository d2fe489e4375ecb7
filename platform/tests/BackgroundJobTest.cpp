// A job on a worker thread hands its result over on the GUI thread once; a newer job,
// Cancel or the job's end drop it, and a failure arrives as its message.
#include "qt/BackgroundJob.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Work that counts steps until it is let go, then ends with its name.
struct Gate {
    std::atomic<bool> open{false};
    platform::BackgroundJob::Work work(const std::string& name) {
        return [this, name](platform::JobControl& c) {
            platform::JobControl::setTotal(&c, 4);
            platform::JobControl::step(&c, 1);
            while (!open) std::this_thread::sleep_for(1ms);
            if (name == "broken") throw std::runtime_error("broken: cannot be read");
            platform::JobControl::step(&c, 1);
        };
    }
};

TEST(BackgroundJobTest, OnlyTheNewestJobsResultArrivesAndAFailureArrivesAsItsMessage) {
    QWidget window;
    platform::BackgroundJob job(&window);
    std::vector<std::string> log;
    Gate gate;
    auto start = [&](const std::string& name) {
        job.start(QString::fromStdString(name), 1h, gate.work(name), [&log, name] { log.push_back(name); },
                  [&log](const std::string& why) { log.push_back("failed: " + why); });
    };
    start("first");
    start("second");  // drops the first
    gate.open = true;
    ASSERT_TRUE(job.waitIdle(10s));
    EXPECT_EQ(log, std::vector<std::string>{"second"});
    start("broken");
    ASSERT_TRUE(job.waitIdle(10s));
    EXPECT_EQ(log, (std::vector<std::string>{"second", "failed: broken: cannot be read"}));
}

TEST(BackgroundJobTest, TheDialogComesAfterItsDelayShowsTheStepsAndCancelDropsTheResult) {
    QWidget window;
    std::vector<std::string> log;
    Gate gate;
    {
        platform::BackgroundJob job(&window);
        job.start("slow", 50ms, gate.work("slow"), [&log] { log.push_back("slow"); }, {});
        EXPECT_EQ(job.dialog(), nullptr);
        // Shown, with 1 of 4 steps done (in thousandths).
        auto progress = [&] { return job.dialog() ? job.dialog()->findChild<QProgressBar*>()->value() : -1; };
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (progress() != 250 && std::chrono::steady_clock::now() < until) QCoreApplication::processEvents();
        ASSERT_EQ(progress(), 250);
        EXPECT_EQ(job.dialog()->windowModality(), Qt::WindowModal);
        job.dialog()->reject();  // Cancel, Esc or the close box
        EXPECT_FALSE(job.busy());
        EXPECT_EQ(job.dialog(), nullptr);

        // A job still running when its BackgroundJob ends never reports.
        job.start("orphan", 1h, gate.work("orphan"), [&log] { log.push_back("orphan"); }, {});
    }
    gate.open = true;
    std::this_thread::sleep_for(50ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.empty());
}

}  // namespace
