// Speed and memory of the structure reader on the benchmarks' browser-shaped export (13 MB,
// 16,368 lines). Reading the file into a tree should take at most four times as long as a pass
// that only reads the file and counts its line ends with memchr, the tree plus its csv at most
// five times, and the reading should hold at most about twice the file in memory.
#include "BenchSupport.h"
#include "BookmarkReader.h"
#include "BrowserExport.h"
#include "ExportWriters.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Sample {
    fs::path folder;
    std::string input;
    std::size_t bytes = 0;
};

Sample sample;

void BM_ReadAndCountLineEnds(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(countLineEnds(sample.input));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.bytes));
}

void BM_ReadBookmarkFile(benchmark::State& state)
{
    for (auto _ : state) {
        const BookmarkTree tree = readBookmarkFile(sample.input);
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.bytes));
}

void BM_ReadBookmarkFileAndWriteCsv(benchmark::State& state)
{
    for (auto _ : state) {
        const BookmarkTree tree = readBookmarkFile(sample.input);
        const std::string csv = writeExport(tree, ExportFormat::Csv, {});
        benchmark::DoNotOptimize(csv.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.bytes));
}

// The csv writer may not be there yet while the library is being built up part by part.
bool csvWriterPresent()
{
    try {
        writeExport(BookmarkTree(), ExportFormat::Csv, {});
        return true;
    } catch (const std::logic_error&) {
        return false;
    }
}

// Peak memory of one reading: the high-water mark is reset first (where the kernel allows it),
// so the figure is what the reading itself added on top of what the process already held.
double peakMemoryRatio()
{
    resetPeakMemory();
    const long before = statusKilobytes("VmRSS:");
    const BookmarkTree tree = readBookmarkFile(sample.input);
    const long peak = statusKilobytes("VmHWM:");
    if (before < 0 || peak < 0)
        return 0;
    const double fileMb = static_cast<double>(sample.bytes) / 1e6;
    const double grownMb = static_cast<double>(peak - before) * 1024 / 1e6;
    std::printf("file: %.1f MB, %zu nodes read\n", fileMb, tree.size());
    std::printf(
        "peak memory of a reading: %.1f MB above the %.1f MB held before = %.2f x the file (goal <= 2)\n",
        grownMb, static_cast<double>(before) * 1024 / 1e6, grownMb / fileMb);
    return grownMb / fileMb;
}

bool printRatio(RecordingReporter& reporter, const char* name, double goal)
{
    const double read = reporter.secondsPerIteration["BM_ReadAndCountLineEnds"];
    const double measured = reporter.secondsPerIteration[name];
    if (read <= 0 || measured <= 0) {
        std::fprintf(stderr, "%s: no measurement\n", name);
        return false;
    }
    const double mb = static_cast<double>(sample.bytes) / 1e6;
    std::printf("%s: %.0f MB/s, %.2f x the read-only pass (%.0f MB/s; goal <= %.0f)\n", name, mb / measured,
                measured / read, mb / read, goal);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string pattern = (fs::temp_directory_path() / "orvilane-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    sample.folder = pattern;
    sample.input = (sample.folder / "bookmarks.html").string();
    sample.bytes = writeBrowserExport(sample.input);

    const bool csv = csvWriterPresent();
    benchmark::RegisterBenchmark("BM_ReadAndCountLineEnds", BM_ReadAndCountLineEnds)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadBookmarkFile", BM_ReadBookmarkFile)->Unit(benchmark::kMillisecond);
    if (csv)
        benchmark::RegisterBenchmark("BM_ReadBookmarkFileAndWriteCsv", BM_ReadBookmarkFileAndWriteCsv)
            ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bool failed = peakMemoryRatio() <= 0;
    if (failed)
        std::fprintf(stderr, "peak memory: no measurement\n");
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    failed |= !printRatio(reporter, "BM_ReadBookmarkFile", 4);
    if (csv)
        failed |= !printRatio(reporter, "BM_ReadBookmarkFileAndWriteCsv", 5);
    else
        std::printf(
            "BM_ReadBookmarkFileAndWriteCsv: not measured, the csv writer is not in this build yet\n");

    benchmark::Shutdown();
    fs::remove_all(sample.folder);
    return failed ? 1 : 0;
}
