/*
 * Reads a BMP file and hands the picture to the caller's function: at once for a small file,
 * through a job for a larger one, so take may run after read has returned.
 */
#include "BackgroundPictureReader.h"

#include <QFile>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

namespace quelpix {

BackgroundPictureReader::BackgroundPictureReader(QWidget* window, Guard guard)
    : m_job(window), m_guard(std::move(guard)) {}

void BackgroundPictureReader::read(const std::string& path, std::function<void(pixel::BmpFile)> take) {
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path, ec);
    // A file that is not there, or not a file, fails at once with the reader's message.
    if (ec || size <= m_atOnceBytes) {
        take(pixel::ReadBmpFile(path));
        return;
    }
    // Shared because the callbacks outlive this call: the work fills it and the finish step moves
    // the picture out. A failure is thrown again inside the guard, which thus handles it like an
    // exception from take.
    auto file = std::make_shared<std::optional<pixel::BmpFile>>();
    const QString name = QFile::decodeName(QByteArray::fromStdString(std::filesystem::path(path).filename().string()));
    m_job.start(
        QStringLiteral("Reading %1").arg(name), std::chrono::milliseconds(0),
        [file, path](platform::JobControl& control) { file->emplace(pixel::ReadBmpFile(path, &control)); },
        [this, file, take = std::move(take)] { m_guard([&] { take(std::move(**file)); }); },
        [this](const std::string& why) { m_guard([&] { throw std::runtime_error(why); }); });
}

}  // namespace quelpix
