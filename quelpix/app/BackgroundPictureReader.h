// The window's PictureReader: a big picture is read on a worker thread while the window
// answers (repaints, moves), under a progress dialog with Cancel that keeps the picture
// from being edited meanwhile; a small one, which reads in a blink, at once. What
// arrives goes through the window's command guard, as a command would; a failure is
// shown there too. Cancel leaves the picture as it was.
//
//   BackgroundPictureReader reader(window, [&](const std::function<void()>& c) { guard(c); });
//   FileCommands files(editor, prompts, settings, appDir, &png, &reader);
#pragma once

#include <cstdint>
#include <functional>

#include "qt/BackgroundJob.h"
#include "FileCommands.h"

class QWidget;

namespace quelpix {

class BackgroundPictureReader : public PictureReader {
public:
    using Guard = std::function<void(const std::function<void()>&)>;
    // A 24-bit file of this size (a picture of about 1400 x 1400) reads in about 20 ms.
    static constexpr uint64_t AtOnceBytes = uint64_t(6) << 20;

    BackgroundPictureReader(QWidget* window, Guard guard);
    void read(const std::string& path, std::function<void(pixel::BmpFile)> take) override;
    platform::BackgroundJob& job() { return m_job; }
    // Files of at most this many bytes are read at once.
    void setAtOnceBytes(uint64_t bytes) { m_atOnceBytes = bytes; }

private:
    platform::BackgroundJob m_job;
    Guard m_guard;
    uint64_t m_atOnceBytes = AtOnceBytes;
};

}  // namespace quelpix
