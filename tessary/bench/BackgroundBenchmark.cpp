// Dropping a big picture on the map window: wall clock and CPU time of the drop until
// the background is shown, the memory it takes at its peak, what the window still
// holds afterwards and the longest time the window did not answer meanwhile, against
// the same picture's corner cut as drops cut it before (Qt's reader with a clip
// rectangle, on the GUI thread) and Qt's reader decoding it whole, in the same run.
// Run by hand; not a test. Runs on the display Qt is given (QT_QPA_PLATFORM=offscreen
// without one).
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

#include "AnswerProbe.h"
#include "BenchProcess.h"
#include "Bmp.h"
#include "ImageQt.h"
#include "MapWindow.h"

namespace fs = std::filesystem;

using namespace bench;

namespace {

struct Series {
    std::vector<double> wall, cpu, peakMb, keptMb, stall;
};

// Runs work; what stays resident after it is measured once `release` has run.
void Measure(Series& s, const std::function<void()>& work, const std::function<void()>& release = {}) {
    ResetPeak();
    const long before = StatusKb("VmRSS:");
    bench::AnswerProbe probe;
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuSeconds();
    work();
    s.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    s.cpu.push_back(CpuSeconds() - c0);
    s.stall.push_back(probe.longestGap());
    s.peakMb.push_back(double(StatusKb("VmHWM:") - before) / 1024);
    if (release) release();
    s.keptMb.push_back(double(StatusKb("VmRSS:") - before) / 1024);
}

void Print(const char* what, const Series& s) {
    std::printf("  %-30s %6.3f s (cpu %6.3f)  peak %7.1f MB  kept %7.1f MB  no answer %6.3f s\n", what,
                Median(s.wall), Median(s.cpu), Median(s.peakMb), Median(s.keptMb), Median(s.stall));
}

// What a drop did before, on the GUI thread: a BMP's corner by the suite's reader,
// any other picture by Qt's reader with a clip rectangle, which for a PNG decodes the
// whole picture and copies the corner out.
QImage CornerAsBefore(const fs::path& file, QSize keep) {
    if (file.extension() == ".bmp") return pixel::ToQImage(pixel::ReadBmpTopLeft(file, keep.width(), keep.height()));
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setClipRect(QRect(QPoint(0, 0), reader.size().boundedTo(keep)));
    return reader.read().convertToFormat(QImage::Format_RGB32);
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
        Series drop, before, reader;
        QSize kept;
        for (int i = 0; i < runs; ++i) {
            {
                tessary::MapWindow w(prompts, appDir);
                w.show();
                Settle();
                Measure(drop, [&] {
                    w.dropFiles({file.string()});
                    w.backgroundRead().waitIdle(std::chrono::minutes(1));
                    Settle();
                });
                kept = w.background().size();
            }
            QImage corner;
            Measure(before, [&] {
                corner = CornerAsBefore(file, kept);
                Settle();
            }, [&] { corner = QImage(); });
            QImage whole;
            Measure(reader, [&] { whole = QImageReader(QString::fromStdString(file.string())).read(); },
                    [&] { whole = QImage(); });
        }
        std::printf("%s, median of %d runs (%s); the background keeps %d x %d\n", name, runs,
                    QApplication::platformName().toStdString().c_str(), kept.width(), kept.height());
        Print("drop on the window", drop);
        Print("corner as drops cut it before", before);
        Print("Qt's reader, whole", reader);
        std::printf("  drop/before cpu %.2f, drop/reader cpu %.2f\n", Median(drop.cpu) / Median(before.cpu),
                    Median(drop.cpu) / Median(reader.cpu));
    }
    fs::remove_all(root);
}
