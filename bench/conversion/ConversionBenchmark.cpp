// Speed and memory of the conversion engine on the benchmarks' browser-shaped export (13 MB,
// 16,368 lines). Converting should take at most three times as long as a pass that only reads
// the file and counts its line ends with memchr, and hold at most about twice the file in memory.
#include "BenchExport.h"
#include "BenchSupport.h"
#include "Conversion.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Made in main, before the benchmarks run.
const BenchExport* sample = nullptr;
std::size_t savedBytes = 0;

void BM_ConvertBookmarkFile(benchmark::State& state)
{
    const bool removeDates = state.range(0) != 0;
    LineList lines;
    for (auto _ : state) {
        ConvertBookmarkFile(sample->path(), UrlStyle::Dash, removeDates, lines);
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample->bytes()));
}

void BM_SaveConvertedLines(benchmark::State& state)
{
    LineList lines;
    ConvertBookmarkFile(sample->path(), UrlStyle::Dash, false, lines);
    std::size_t written = 0;
    for (const std::string& line : lines)
        written += line.size() + 2;
    savedBytes = written;
    for (auto _ : state)
        SaveConvertedLines(lines, sample->beside("converted.html"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}

BENCHMARK(BM_ConvertBookmarkFile)->ArgName("removeDates")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveConvertedLines)->Unit(benchmark::kMillisecond);

// Peak memory of one conversion: the high-water mark is reset first (where the kernel allows
// it), so the figure is what the run itself added on top of what the process already held.
void printPeakMemory()
{
    resetPeakMemory();
    const long before = statusKilobytes("VmRSS:");
    {
        LineList lines;
        ConvertBookmarkFile(sample->path(), UrlStyle::Dash, false, lines);
        const long peak = statusKilobytes("VmHWM:");
        const double fileMb = static_cast<double>(sample->bytes()) / 1e6;
        const double grownMb = static_cast<double>(peak - before) * 1024 / 1e6;
        std::printf("file: %zu lines, %.1f MB\n", lines.size(), fileMb);
        std::printf("peak memory of a conversion: %.1f MB above the %.1f MB held before = %.2f x the file\n",
                    grownMb, static_cast<double>(before) * 1024 / 1e6, grownMb / fileMb);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const BenchExport file;
    sample = &file;
    registerYardstick(file.path(), file.bytes());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    printPeakMemory();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    bool failed = !printRatio(reporter, "BM_ConvertBookmarkFile/removeDates:0", file.bytes());
    failed |= !printRatio(reporter, "BM_ConvertBookmarkFile/removeDates:1", file.bytes(), 3);
    if (const auto save = reporter.secondsPerIteration.find("BM_SaveConvertedLines");
        save != reporter.secondsPerIteration.end() && save->second > 0)
        std::printf("BM_SaveConvertedLines: %.0f MB/s written, fsync included (%.1f MB)\n",
                    static_cast<double>(savedBytes) / 1e6 / save->second,
                    static_cast<double>(savedBytes) / 1e6);

    benchmark::Shutdown();
    return failed ? 1 : 0;
}
