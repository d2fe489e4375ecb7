// Reads one file back from a disk image with mtools: the proof that a disk tool really
// wrote it. The tools report nothing the launcher could read (the window tool shows
// its errors in its own window only), so the image itself is looked at, under the
// file's MSX name, and compared byte for byte; this works for any disk tool.
//
// The read runs through the host's background tool run: one poll starts it, later
// polls look whether it has ended, so no tick of the launcher waits on mtools.
//
//   ImageReadback check(host, "/suite/brakel/brakel.dsk", "GAME.BIN", bytes);
//   every tick: if (check.poll() == ImageReadback::Result::Holds) done; else check.reason()
#pragma once

#include "LaunchHost.h"

#include <filesystem>
#include <string>

namespace brakel {

// What a console program that failed had to say: its output without trailing line
// ends, or its exit code when it printed nothing.
std::string ToolMessage(const ToolEnd& end, const std::string& program);

class ImageReadback {
public:
    enum class Result { Running, Holds, Lacks };

    ImageReadback(LaunchHost& host, std::filesystem::path image, std::string msxName, std::string bytes);
    ~ImageReadback();
    ImageReadback(const ImageReadback&) = delete;
    ImageReadback& operator=(const ImageReadback&) = delete;

    // Running while a read is under way (a new one is started when none is); then
    // whether the image holds exactly the expected bytes under the MSX name.
    Result poll();
    // Why the last finished read found no match (mtools' message, or the sizes);
    // empty when it matched or none has finished.
    const std::string& reason() const { return m_reason; }
    const std::string& msxName() const { return m_msxName; }

private:
    Result finish(const ToolEnd& end);

    LaunchHost& m_host;
    std::filesystem::path m_image;
    std::string m_msxName;
    std::string m_bytes;
    std::filesystem::path m_copy;  // where mcopy puts the file read back
    bool m_running = false;
    std::string m_reason;
};

}  // namespace brakel
