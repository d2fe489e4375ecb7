// Structured BASIC conversion of a 20,000-line program with 5,000 labels (a jump to a
// label on every other line): the label replacement must stay one pass over the text.
// Target: well under 100 ms. For comparison, the same replacement done as one
// whole-text substitution per label.
#include "BasicConverter.h"

#include <benchmark/benchmark.h>

namespace {

std::string Program() {
    std::string s;
    for (int i = 0; i < 5000; ++i) {
        s += "*l" + std::to_string(i) + "\r\n";
        s += "print " + std::to_string(i) + "\r\n";
        s += "goto *l" + std::to_string((i * 7) % 5000) + "\r\n";
        s += "a=a+1\r\n";
    }
    return s;
}

void ConvertWithLabels(benchmark::State& state) {
    const std::string source = Program();
    bregexp::TBRegExp re;
    for (auto _ : state) benchmark::DoNotOptimize(brakel::ConvertStructuredBasic({}, source, re));
}
BENCHMARK(ConvertWithLabels)->Unit(benchmark::kMillisecond);

void OneSubstitutionPerLabel(benchmark::State& state) {
    bregexp::TBRegExp re;
    for (auto _ : state) {
        std::string text = Program();
        for (int i = 4999; i >= 0; --i) re.Subst("s/\\*l" + std::to_string(i) + "\\b/" + std::to_string(i) + "/g", text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(OneSubstitutionPerLabel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
