// Speed and memory of the conversion engine on the benchmarks' browser-shaped export (13 MB,
// 16,368 lines). Converting should take at most three times as long as a pass that only reads
// the file and counts its line ends with memchr, and hold at most about twice the file in memory.
#include "BenchSupport.h"
#include "BrowserExport.h"
#include "Conversion.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Sample {
    fs::path folder;
    std::string input;
    std::string output;
    std::size_t bytes = 0;
    std::size_t savedBytes = 0;
};

Sample sample;

void BM_ReadAndCountLineEnds(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(countLineEnds(sample.input));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.bytes));
}

void BM_ConvertBookmarkFile(benchmark::State& state)
{
    const bool removeDates = state.range(0) != 0;
    LineList lines;
    for (auto _ : state) {
        ConvertBookmarkFile(sample.input, 0, removeDates, lines);
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.bytes));
}

void BM_SaveConvertedLines(benchmark::State& state)
{
    LineList lines;
    ConvertBookmarkFile(sample.input, 0, false, lines);
    std::size_t written = 0;
    for (const std::string& line : lines)
        written += line.size() + 2;
    sample.savedBytes = written;
    for (auto _ : state)
        SaveConvertedLines(lines, sample.output);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}

BENCHMARK(BM_ReadAndCountLineEnds)->Unit(benchmark::kMillisecond);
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
        ConvertBookmarkFile(sample.input, 0, false, lines);
        const long peak = statusKilobytes("VmHWM:");
        const double fileMb = static_cast<double>(sample.bytes) / 1e6;
        const double grownMb = static_cast<double>(peak - before) * 1024 / 1e6;
        std::printf("file: %zu lines, %.1f MB\n", lines.size(), fileMb);
        std::printf("peak memory of a conversion: %.1f MB above the %.1f MB held before = %.2f x the file\n",
                    grownMb, static_cast<double>(before) * 1024 / 1e6, grownMb / fileMb);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string pattern = (fs::temp_directory_path() / "orvilane-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    sample.folder = pattern;
    sample.input = (sample.folder / "bookmarks.html").string();
    sample.output = (sample.folder / "converted.html").string();
    sample.bytes = writeBrowserExport(sample.input);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    printPeakMemory();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double read = reporter.secondsPerIteration["BM_ReadAndCountLineEnds"];
    const double mb = static_cast<double>(sample.bytes) / 1e6;
    bool failed = false;
    for (const char* name :
         {"BM_ConvertBookmarkFile/removeDates:0", "BM_ConvertBookmarkFile/removeDates:1"}) {
        const double convert = reporter.secondsPerIteration[name];
        if (read <= 0 || convert <= 0) {
            std::fprintf(stderr, "%s: no measurement\n", name);
            failed = true;
            continue;
        }
        std::printf("%s: %.0f MB/s, %.2f x the read-only pass (%.0f MB/s)\n", name, mb / convert,
                    convert / read, mb / read);
    }
    if (const double save = reporter.secondsPerIteration["BM_SaveConvertedLines"]; save > 0)
        std::printf("BM_SaveConvertedLines: %.0f MB/s written, fsync included (%.1f MB)\n",
                    static_cast<double>(sample.savedBytes) / 1e6 / save,
                    static_cast<double>(sample.savedBytes) / 1e6);

    benchmark::Shutdown();
    fs::remove_all(sample.folder);
    return failed ? 1 : 0;
}
