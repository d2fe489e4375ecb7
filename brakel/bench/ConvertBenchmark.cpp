// Structured BASIC conversion of a 20,000-line program with 5,000 labels (a jump to a
// label on every other line): the label replacement must stay one pass over the text.
// Target: well under 100 ms. For comparison, the same replacement done as one
// whole-text substitution per label.
//
// A switch of 100,000 cases (each "case" becomes a block, each "break" an "endif"
// line): the conversion must stay linear, well under a second. Three lines per case
// pass MSX BASIC's 65529 line numbers, so this run ends in that error at numbering,
// after every other step; 21,000 cases (63,001 lines) run to the end. For comparison,
// the expansion step alone done by inserting each "endif" into the middle of the line
// list, as it once was.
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

std::string SwitchProgram(int cases = 100000) {
    std::string s = "switch a\r\n";
    for (int i = 0; i < cases; ++i) s += "case " + std::to_string(i) + ": print " + std::to_string(i) + ": break\r\n";
    return s;
}

void ConvertSwitch100k(benchmark::State& state) {
    const std::string source = SwitchProgram();
    bregexp::TBRegExp re;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(brakel::ConvertStructuredBasic({}, source, re));
        } catch (const brakel::BasicConvertError&) {
            // too many lines for MSX BASIC: expected, see above
        }
    }
}
BENCHMARK(ConvertSwitch100k)->Unit(benchmark::kMillisecond);

void ConvertSwitch21k(benchmark::State& state) {
    const std::string source = SwitchProgram(21000);
    bregexp::TBRegExp re;
    for (auto _ : state) benchmark::DoNotOptimize(brakel::ConvertStructuredBasic({}, source, re));
}
BENCHMARK(ConvertSwitch21k)->Unit(benchmark::kMillisecond);

void SwitchExpansionByInsertion(benchmark::State& state) {
    const std::vector<std::string> source = brakel::SplitLines(SwitchProgram());
    for (auto _ : state) {
        std::vector<std::string> lines = source;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (size_t p = lines[i].find("break"); p != std::string::npos) {
                lines[i].erase(p, 5);
                lines.insert(lines.begin() + std::ptrdiff_t(i) + 1, "endif");
                ++i;
            }
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(SwitchExpansionByInsertion)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
