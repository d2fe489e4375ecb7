// Paint (flood fill) and its Undo on large pictures: time and the memory they take.
// Run by hand; not a test.
//
// Each figure is the median of 7 runs (or as many as the first argument says) on a
// fresh document: the fill from the middle of the picture, then Undo. Memory is the
// peak resident size during fill and undo above the size before the fill (the
// kernel's peak is reset before each run), so the picture itself is not counted; the
// undo record and the fill's own work lists are. Large blocks are always fresh
// mappings (a fixed mmap threshold), so memory freed by an earlier run cannot hide
// what a fill takes. Times are wall clock and the process's CPU time, the latter
// telling the work apart from a busy machine's waits.
//
//   build/quelpix/bench/quelpix_fill_bench [runs]
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "PixelDocument.h"

namespace {

using namespace bench;

int g_runs = 7;

void Measure(const char* name, const pixel::Image& picture) {
    std::vector<double> fill, undo, fillCpu, undoCpu, mb;
    size_t changed = 0;
    for (int i = 0; i < g_runs; ++i) {
        quelpix::PixelDocument doc(picture);
        doc.beginUndoGroup();
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        auto t0 = std::chrono::steady_clock::now();
        const double c0 = CpuSeconds();
        changed = doc.floodFill(picture.width() / 2, picture.height() / 2, pixel::White);
        auto t1 = std::chrono::steady_clock::now();
        const double c1 = CpuSeconds();
        doc.undo();
        auto t2 = std::chrono::steady_clock::now();
        const double c2 = CpuSeconds();
        fill.push_back(std::chrono::duration<double>(t1 - t0).count());
        undo.push_back(std::chrono::duration<double>(t2 - t1).count());
        fillCpu.push_back(c1 - c0);
        undoCpu.push_back(c2 - c1);
        mb.push_back(double(StatusKb("VmHWM:") - before) / 1024);
        if (!(doc.image() == picture)) std::printf("%s: Undo did not bring the picture back\n", name);
    }
    std::printf("%-32s %9zu px  fill %6.3f s (cpu %6.3f)  undo %6.3f s (cpu %6.3f)  memory %7.1f MB\n", name,
                changed, Median(fill), Median(fillCpu), Median(undo), Median(undoCpu), Median(mb));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) g_runs = std::max(1, std::atoi(argv[1]));
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    Measure("uniform 4096 x 4096, 24-bit", pixel::Image(4096, 4096));
    pixel::Image stripes(4096, 4096);
    // Vertical walls with a gap at alternate ends: one region winding through every column pair.
    for (int x = 1; x < 4096; x += 2)
        for (int y = 0; y < 4096; ++y)
            if (y != ((x / 2) % 2 ? 0 : 4095)) stripes.setPixel(x, y, pixel::White);
    Measure("serpentine 4096 x 4096, 24-bit", stripes);
    Measure("uniform 4096 x 4096, 8-bit", pixel::Image(4096, 4096, 8, {pixel::Black, pixel::White}));
}
