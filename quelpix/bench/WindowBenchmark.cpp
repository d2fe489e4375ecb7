// Open, Paint (flood fill) and Undo of a large picture in the pixel editor's window,
// each until the window has painted its result, against the same work in the model
// alone (ReadBmp; PixelDocument's fill and undo) in the same run. Open runs both ways:
// read at once on the GUI thread (as every picture was read before) and on a worker
// thread under the progress dialog; "stall" is the longest time the window did not
// answer meanwhile. Run by hand; not a test. Runs on the display Qt is given
// (QT_QPA_PLATFORM=offscreen without one).
//
// Each figure is the median of 5 runs (or as many as the first argument says) on a
// fresh window: wall clock and the process's CPU time. The picture is a 4096 x 4096 BMP
// of 24 bits, black with a white dot at the end of every 64th row, the fill from the middle of
// the edit view reaches every black pixel.
//
//   build/quelpix/bench/quelpix_window_bench [runs]
#include <QAction>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AnswerProbe.h"
#include "BenchProcess.h"
#include "Bmp.h"
#include "EditView.h"
#include "MainWindow.h"
#include "PixelDocument.h"

namespace fs = std::filesystem;

namespace {

using namespace bench;

struct Times {
    double wall = 0, cpu = 0;
};

Times Measure(const std::function<void()>& work) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuSeconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), CpuSeconds() - c0};
}

// Until every posted event, the window's paint included, has been handled.
void Settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

struct Series {
    std::vector<double> wall, cpu, stall;
    void add(Times t) { wall.push_back(t.wall), cpu.push_back(t.cpu); }
};

// The open until the picture is shown, and how long the window did not answer.
void MeasureOpen(Series& s, quelpix::MainWindow& w, const fs::path& picture, uint64_t atOnceBytes) {
    w.reader().setAtOnceBytes(atOnceBytes);
    bench::AnswerProbe probe;
    s.add(Measure([&] {
        w.files().loadImageFile(picture.string());
        w.reader().job().waitIdle(std::chrono::minutes(1));
        Settle();
    }));
    s.stall.push_back(probe.longestGap());
    if (w.editor().image().width() != 4096) std::printf("the picture did not arrive\n");
}

class NoDialogs : public quelpix::Dialogs {
public:
    std::optional<quelpix::NewSizeInput> askNewSize(QWidget*, int, int) override { return {}; }
    void askOptions(QWidget*, const quelpix::OptionInput&, const std::function<bool(const quelpix::OptionInput&)>&) override {}
    std::optional<pixel::Color> askColor(QWidget*, pixel::Color) override { return {}; }
};

void Print(const char* what, const Series& window, const Series& model) {
    std::printf("%-18s window %6.3f s (cpu %6.3f)   model %6.3f s (cpu %6.3f)   window/model cpu %5.2f\n", what,
                Median(window.wall), Median(window.cpu), Median(model.wall), Median(model.cpu),
                Median(window.cpu) / Median(model.cpu));
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::string tmpl = (fs::temp_directory_path() / "quelpix-bench.XXXXXX").string();
    const fs::path root = mkdtemp(tmpl.data());
    const std::string appDir = (root / "pixmoor").string() + "/";
    fs::create_directories(appDir);
    pixel::Image palette(384, 128);
    palette.fill(pixel::White);
    pixel::WriteBmp(appDir + "col256_1.bmp", palette);
    const fs::path picture = root / "big.bmp";
    {
        pixel::Image big(4096, 4096);
        for (int y = 0; y < 4096; y += 64) big.setPixel(4095, y, pixel::White);
        pixel::WriteBmp(picture, big);
    }

    Series atOnce, open, fill, undo, modelOpen, modelFill, modelUndo;
    platform::ScriptedPrompts prompts;
    NoDialogs dialogs;
    for (int i = 0; i < runs; ++i) {
        quelpix::MainWindow w(appDir, prompts, dialogs);
        w.show();
        Settle();
        MeasureOpen(atOnce, w, picture, UINT64_MAX);
        w.files().newImage();
        Settle();
        MeasureOpen(open, w, picture, quelpix::BackgroundPictureReader::AtOnceBytes);
        w.editor().selectTool(quelpix::Tool::Paint);
        fill.add(Measure([&] {
            QTest::mouseClick(w.editView(), Qt::LeftButton, {}, w.editView()->rect().center());
            Settle();
        }));
        undo.add(Measure([&] {
            w.action({"&Edit", "&Undo"})->trigger();
            Settle();
        }));
        if (w.editor().image().pixel(0, 0) != pixel::Black) std::printf("Undo did not bring the picture back\n");

        pixel::Image image;
        modelOpen.add(Measure([&] { image = pixel::ReadBmp(picture); }));
        quelpix::PixelDocument doc(std::move(image));
        doc.beginUndoGroup();
        modelFill.add(Measure([&] { doc.floodFill(2048, 2048, pixel::White); }));
        modelUndo.add(Measure([&] { doc.undo(); }));
    }
    std::printf("4096 x 4096, 24-bit, median of %d runs (%s)\n", runs,
                QApplication::platformName().toStdString().c_str());
    Print("open, read at once", atOnce, modelOpen);
    Print("open, on a worker", open, modelOpen);
    std::printf("window did not answer for at most: read at once %.3f s, on a worker %.3f s\n",
                Median(atOnce.stall), Median(open.stall));
    Print("fill", fill, modelFill);
    Print("undo", undo, modelUndo);
    fs::remove_all(root);
}
