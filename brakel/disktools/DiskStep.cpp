#include "DiskStep.h"

#include <stdexcept>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace brakel {

namespace {

bool ExitedWell(int exitCode, const std::string&) { return exitCode == 0; }

}  // namespace

DiskStep::DiskStep(std::vector<std::string> argv, std::string failure, fs::path work, fs::path target,
                   Succeeded succeeded)
    : m_argv(std::move(argv)),
      m_failure(std::move(failure)),
      m_work(std::move(work)),
      m_target(std::move(target)),
      m_succeeded(succeeded ? succeeded : ExitedWell) {}

DiskStep::DiskStep(DiskStep&& other) noexcept
    : m_argv(std::move(other.m_argv)),
      m_failure(std::move(other.m_failure)),
      m_work(std::exchange(other.m_work, {})),
      m_target(std::move(other.m_target)),
      m_succeeded(other.m_succeeded) {}

DiskStep& DiskStep::operator=(DiskStep&& other) noexcept {
    if (this != &other) {
        discard();
        m_argv = std::move(other.m_argv);
        m_failure = std::move(other.m_failure);
        m_work = std::exchange(other.m_work, {});
        m_target = std::move(other.m_target);
        m_succeeded = other.m_succeeded;
    }
    return *this;
}

DiskStep::~DiskStep() { discard(); }

void DiskStep::discard() {
    std::error_code ec;
    if (!m_work.empty()) fs::remove(m_work, ec);
    m_work.clear();
}

std::string DiskStep::complete(int exitCode, const std::string& output) {
    if (!m_succeeded(exitCode, output)) {
        discard();
        throw std::runtime_error(m_failure + ":\n" + output);
    }
    if (!m_work.empty()) {
        std::error_code ec;
        fs::rename(m_work, m_target, ec);
        if (ec) {
            discard();
            throw std::runtime_error("cannot write " + m_target.string() + ": " + ec.message());
        }
        m_work.clear();
    }
    return output;
}

std::string DiskStep::cannotStart(const std::string& error) const {
    return error.empty() ? "cannot run " + m_argv.front() : error;
}

}  // namespace brakel
