// One mtools run of a disk-image operation, prepared and finished here while the
// caller decides how to run it: to the end in a console tool (DiskImage's own
// functions), or under a window's event loop (StepRunner), which must not wait on it.
//
// A step that writes puts its output into a work file first (a copy of the image, a
// part file, a new image beside the old one) and moves it over its target only when
// mtools succeeded; a step that fails, is cancelled or is simply dropped takes its work
// file with it, so the target is changed whole or not at all.
//
//   DiskStep step = disk.addStep("/w/game.bin");
//   auto r = platform::RunCaptured(step.argv(), {});
//   step.complete(r.exitCode, r.output);   // throws with mtools' own text
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brakel {

class DiskStep {
public:
    // Whether mtools' end counts as success (an exit code of 0 unless told otherwise).
    using Succeeded = bool (*)(int exitCode, const std::string& output);

    // failure starts the message of a failed run ("cannot delete X on disk.dsk"); work
    // (when given) is moved over target on success.
    DiskStep(std::vector<std::string> argv, std::string failure, std::filesystem::path work = {},
             std::filesystem::path target = {}, Succeeded succeeded = nullptr);
    DiskStep(DiskStep&& other) noexcept;
    DiskStep& operator=(DiskStep&& other) noexcept;
    DiskStep(const DiskStep&) = delete;
    DiskStep& operator=(const DiskStep&) = delete;
    ~DiskStep();

    const std::vector<std::string>& argv() const { return m_argv; }
    // The file the step puts in place (empty for a step that only reads).
    const std::filesystem::path& target() const { return m_target; }
    // Takes mtools' end: moves the work file into place and returns mtools' output, or
    // throws std::runtime_error with the failure and mtools' text.
    std::string complete(int exitCode, const std::string& output);
    // The message for a program that did not start (error as the start gave it).
    std::string cannotStart(const std::string& error) const;

private:
    void discard();

    std::vector<std::string> m_argv;
    std::string m_failure;
    std::filesystem::path m_work;  // empty once moved into place, discarded or moved from
    std::filesystem::path m_target;
    Succeeded m_succeeded;
};

}  // namespace brakel
