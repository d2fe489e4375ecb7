/*
 * Has mcopy extract the file to a temporary path and compares what arrives with the expected
 * bytes. poll() alternates between starting a read and collecting its end, which finish() turns
 * into a result and a reason. After a finished read the next poll starts another.
 */
#include "ImageReadback.h"

#include "AtomicFile.h"

#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

namespace brakel {

std::string ToolMessage(const ToolEnd& end, const std::string& program) {
    std::string text = end.output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text.empty() ? program + " ended with exit code " + std::to_string(end.exitCode) : text;
}

ImageReadback::ImageReadback(LaunchHost& host, fs::path image, std::string msxName, std::string bytes)
    : m_host(host),
      m_image(std::move(image)),
      m_msxName(std::move(msxName)),
      m_bytes(std::move(bytes)),
      m_copy(fs::temp_directory_path() / ("brakel-" + std::to_string(getpid()) + "-readback-" + m_msxName)) {}

ImageReadback::~ImageReadback() {
    std::error_code ec;
    fs::remove(m_copy, ec);
}

ImageReadback::Result ImageReadback::poll() {
    if (m_running) {
        const auto end = m_host.pollTool();
        if (!end) return Result::Running;
        m_running = false;
        return finish(*end);
    }
    std::error_code ec;
    // A copy left by an earlier read must not be compared as this one's.
    fs::remove(m_copy, ec);
    std::string error;
    // -n: the copy outside the image is replaced without a question.
    if (!m_host.startTool({"mcopy", "-n", "-i", m_image.string(), "::" + m_msxName, m_copy.string()}, error)) {
        // No read is under way, so the next poll tries the start again.
        m_reason = error;
        return Result::Lacks;
    }
    m_running = true;
    return Result::Running;
}

ImageReadback::Result ImageReadback::finish(const ToolEnd& end) {
    if (end.exitCode != 0) {
        m_reason = ToolMessage(end, "mcopy");
        return Result::Lacks;
    }
    // A copy that cannot be read counts as a mismatch and is reported as 0 bytes; equal sizes in
    // the reason mean that only the contents differ.
    const auto onDisk = platform::ReadFileBytes(m_copy);
    if (onDisk && *onDisk == m_bytes) {
        m_reason.clear();
        return Result::Holds;
    }
    m_reason = "the disk holds a different " + m_msxName + " (" + std::to_string(onDisk ? onDisk->size() : 0) +
               " bytes, the file has " + std::to_string(m_bytes.size()) + ")";
    return Result::Lacks;
}

}  // namespace brakel
