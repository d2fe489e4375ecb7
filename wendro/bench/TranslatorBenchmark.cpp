// Speed of the translator core on long sources: 20,000 and 40,000 lines of the same
// generated text (the longer is the shorter twice over, so both sides do the same work
// per line), five runs each (or as many as the argument says); prints the medians and
// their ratio, which stays near 2 when the rewrites grow linearly; then the median for
// 100,000 lines, which should stay within a second. Not a test; build it optimised.
//
//   wendro_bench [runs]
#include "GeneratedSource.h"
#include "Translator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

std::vector<std::string> RuleLines(const char* path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

double MedianSeconds(const wendro::Translator& translator, const std::vector<std::string>& source, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = translator.Translate(source, "/");
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!result.ok) {
            std::fprintf(stderr, "translation stopped: %s\n", result.errorText.c_str());
            return -1;
        }
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const wendro::Translator translator(RuleLines(WENDRO_RULES));
    const auto shorter = wendro::GeneratedSourceLines(20000);
    auto longer = shorter;
    longer.insert(longer.end(), shorter.begin(), shorter.end());
    const double a = MedianSeconds(translator, shorter, runs);
    const double b = MedianSeconds(translator, longer, runs);
    const double c = MedianSeconds(translator, wendro::GeneratedSourceLines(100000), runs);
    if (a < 0 || b < 0 || c < 0) return 1;
    std::printf("20,000 lines  %.3f s (median of %d)\n", a, runs);
    std::printf("40,000 lines  %.3f s (median of %d)\n", b, runs);
    std::printf("ratio         %.2f\n", b / a);
    std::printf("100,000 lines %.3f s (median of %d)\n", c, runs);
    return 0;
}
