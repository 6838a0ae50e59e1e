// Speed and memory of the structure reader on the benchmarks' browser-shaped export (13 MB,
// 16,368 lines). Reading the file into a tree should take at most four times as long as a pass
// that only reads the file and counts its line ends with memchr, the tree plus its csv at most
// five times (the XBEL and Org exports are measured beside it), and the reading should hold at
// most about twice the file in memory.
#include "BenchExport.h"
#include "BenchSupport.h"
#include "BookmarkReader.h"
#include "ExportWriters.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>

namespace {

// Made in main, before the benchmarks run.
const BenchExport* sample = nullptr;

// As the conversion service reads for every format today: the favicons, which none of them
// writes, skipped.
constexpr HtmlTokenizerOptions AsConverted{.skipFavicons = true};

void BM_ReadBookmarkFile(benchmark::State& state)
{
    for (auto _ : state) {
        const BookmarkTree tree = readBookmarkFile(sample->path(), {}, AsConverted);
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample->bytes()));
}

void BM_ReadBookmarkFileAndWrite(benchmark::State& state, ExportFormat format)
{
    for (auto _ : state) {
        const BookmarkTree tree = readBookmarkFile(sample->path(), {}, AsConverted);
        const std::string exported = writeExport(tree, format, {});
        benchmark::DoNotOptimize(exported.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample->bytes()));
}

// The reader's default, which keeps the favicons in the tree: a figure to compare, with no goal.
void BM_ReadBookmarkFileKeepingIcons(benchmark::State& state)
{
    for (auto _ : state) {
        const BookmarkTree tree = readBookmarkFile(sample->path());
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample->bytes()));
}

// Peak memory of one reading: the high-water mark is reset first (where the kernel allows it),
// so the figure is what the reading itself added on top of what the process already held.
double peakMemoryRatio()
{
    resetPeakMemory();
    const long before = statusKilobytes("VmRSS:");
    const BookmarkTree tree = readBookmarkFile(sample->path(), {}, AsConverted);
    const long peak = statusKilobytes("VmHWM:");
    if (before < 0 || peak < 0)
        return 0;
    const double fileMb = static_cast<double>(sample->bytes()) / 1e6;
    const double grownMb = static_cast<double>(peak - before) * 1024 / 1e6;
    std::printf("file: %.1f MB, %zu nodes read\n", fileMb, tree.size());
    std::printf(
        "peak memory of a reading: %.1f MB above the %.1f MB held before = %.2f x the file (goal <= 2)\n",
        grownMb, static_cast<double>(before) * 1024 / 1e6, grownMb / fileMb);
    return grownMb / fileMb;
}

} // namespace

int main(int argc, char** argv)
{
    const BenchExport file;
    sample = &file;
    registerYardstick(file.path(), file.bytes());
    benchmark::RegisterBenchmark("BM_ReadBookmarkFile", BM_ReadBookmarkFile)->Unit(benchmark::kMillisecond);
    // The csv has a goal; the XBEL and Org figures are printed beside it, for comparison.
    const std::pair<const char*, ExportFormat> writes[] = {
        {"BM_ReadBookmarkFileAndWriteCsv", ExportFormat::Csv},
        {"BM_ReadBookmarkFileAndWriteXbel", ExportFormat::Xbel},
        {"BM_ReadBookmarkFileAndWriteOrg", ExportFormat::Org}};
    for (const auto& [name, format] : writes)
        benchmark::RegisterBenchmark(name, BM_ReadBookmarkFileAndWrite, format)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadBookmarkFileKeepingIcons", BM_ReadBookmarkFileKeepingIcons)
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bool failed = peakMemoryRatio() <= 0;
    if (failed)
        std::fprintf(stderr, "peak memory: no measurement\n");
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    failed |= !printRatio(reporter, "BM_ReadBookmarkFile", file.bytes(), 4);
    failed |= !printRatio(reporter, "BM_ReadBookmarkFileAndWriteCsv", file.bytes(), 5);
    failed |= !printRatio(reporter, "BM_ReadBookmarkFileAndWriteXbel", file.bytes(), 0);
    failed |= !printRatio(reporter, "BM_ReadBookmarkFileAndWriteOrg", file.bytes(), 0);

    benchmark::Shutdown();
    return failed ? 1 : 0;
}
