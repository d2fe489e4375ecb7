// Dropping a big picture on the map window: wall clock and CPU time of the drop, the
// memory it takes at its peak and what the window still holds afterwards, against
// Qt's reader decoding the same picture whole in the same run (what any reader of the
// whole picture costs at least). Run by hand; not a test. Runs on the display Qt is
// given (QT_QPA_PLATFORM=offscreen without one).
//
// Each figure is the median of 5 runs (or as many as the first argument says), each
// on a fresh window. Memory is the resident size above the size before the drop (the
// kernel's peak is reset first); large blocks are fresh mappings (a fixed mmap
// threshold), so memory freed by an earlier run cannot hide what a drop takes.
//
//   build/tessary/bench/tessary_background_bench [runs]
#include <malloc.h>
#include <time.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "Bmp.h"
#include "MapWindow.h"

namespace fs = std::filesystem;

using namespace bench;

namespace {

struct Series {
    std::vector<double> wall, cpu, peakMb, keptMb;
};

// Runs work; what stays resident after it is measured once `release` has run.
void Measure(Series& s, const std::function<void()>& work, const std::function<void()>& release = {}) {
    ResetPeak();
    const long before = StatusKb("VmRSS:");
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuSeconds();
    work();
    s.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    s.cpu.push_back(CpuSeconds() - c0);
    s.peakMb.push_back(double(StatusKb("VmHWM:") - before) / 1024);
    if (release) release();
    s.keptMb.push_back(double(StatusKb("VmRSS:") - before) / 1024);
}

void Print(const char* what, const Series& s) {
    std::printf("  %-22s %6.3f s (cpu %6.3f)  peak %7.1f MB  kept %7.1f MB\n", what, Median(s.wall), Median(s.cpu),
                Median(s.peakMb), Median(s.keptMb));
}

void Settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::string tmpl = (fs::temp_directory_path() / "tessary-bench.XXXXXX").string();
    const fs::path root = mkdtemp(tmpl.data());
    const std::string appDir = (root / "tessary").string() + "/";
    fs::create_directories(appDir);
    fs::copy_file(TESSARY_DATA_DIR "/fonts37.bmp", appDir + "fonts37.bmp");

    // A PNG with detail everywhere, so that it is not one long run of equal bytes.
    const fs::path png = root / "wide.png", bmp = root / "long.bmp";
    {
        QImage picture(8000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) line[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
        }
        picture.save(QString::fromStdString(png.string()));
        pixel::WriteBmp(bmp, pixel::Image(32768, 1024));
    }

    platform::ScriptedPrompts prompts;
    for (const auto& [name, file] : {std::pair{"8000 x 4000 PNG", png}, std::pair{"32768 x 1024 BMP, 24-bit", bmp}}) {
        Series drop, reader;
        QSize kept;
        for (int i = 0; i < runs; ++i) {
            {
                tessary::MapWindow w(prompts, appDir);
                w.show();
                Settle();
                Measure(drop, [&] {
                    w.dropFiles({file.string()});
                    Settle();
                });
                kept = w.background().size();
            }
            QImage whole;
            Measure(reader, [&] { whole = QImageReader(QString::fromStdString(file.string())).read(); },
                    [&] { whole = QImage(); });
        }
        std::printf("%s, median of %d runs (%s); the background keeps %d x %d\n", name, runs,
                    QApplication::platformName().toStdString().c_str(), kept.width(), kept.height());
        Print("drop on the window", drop);
        Print("Qt's reader, whole", reader);
        std::printf("  drop/reader cpu %.2f\n", Median(drop.cpu) / Median(reader.cpu));
    }
    fs::remove_all(root);
}
