/*
 * Times are kept by benchmark name while the benchmarks run, so that ratios to a yardstick can be
 * printed afterwards. printRatio therefore needs the yardstick registered and run under the name
 * it looks up. The memory helpers stand apart, using this process's own /proc files.
 */
#include "BenchSupport.h"

#include "BrowserExport.h"

#include <cstdio>

#include <fstream>
#include <unistd.h>

RecordingReporter::RecordingReporter()
    : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
{
}

void RecordingReporter::ReportRuns(const std::vector<Run>& runs)
{
    // With --benchmark_repetitions the median of the repetitions stands for the benchmark: on a
    // shared machine one repetition can be far off. It is reported after them and replaces them.
    for (const Run& run : runs) {
        // A skipped run adds no entry, which printRatio reads as 0 and reports as no measurement.
        if (run.error_occurred || run.iterations <= 0)
            continue;
        const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
        // An aggregate's benchmark_name() ends in "_median"; run_name lacks that, so the median
        // overwrites the repetitions' entry.
        if (run.run_type == Run::RT_Iteration)
            secondsPerIteration[run.benchmark_name()] = seconds;
        else if (run.aggregate_name == "median")
            secondsPerIteration[run.run_name.str()] = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
}

long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = -1;
    while (status >> key) {
        if (key == field) {
            status >> value;
            return value;
        }
        // Drops the rest of the line, so the next key is a field name.
        status.ignore(1 << 12, '\n');
    }
    return value;
}

void resetPeakMemory()
{
    // Where the kernel refuses, this fails silently and the old peak stays.
    std::ofstream("/proc/self/clear_refs") << "5";
}

void registerYardstick(const std::string& fileName, std::size_t bytes, const std::string& name)
{
    // Captured by value, since the body runs after this function has returned.
    benchmark::RegisterBenchmark(name.c_str(), [fileName, bytes](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(countLineEnds(fileName));
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    })->Unit(benchmark::kMillisecond);
}

bool printRatio(const RecordingReporter& reporter, const std::string& name, std::size_t bytes, double goal,
                const std::string& yardstick)
{
    const auto seconds = [&](const std::string& key) {
        const auto found = reporter.secondsPerIteration.find(key);
        return found == reporter.secondsPerIteration.end() ? 0.0 : found->second;
    };
    const double read = seconds(yardstick);
    const double measured = seconds(name);
    if (read <= 0 || measured <= 0) {
        std::fprintf(stderr, "%s: no measurement\n", name.c_str());
        return false;
    }
    // 13 MB in 0.02 s against 0.01 s prints 650 MB/s and 2.00 x.
    const double mb = static_cast<double>(bytes) / 1e6;
    std::printf("%s: %.0f MB/s, %.2f x the read-only pass (%.0f MB/s", name.c_str(), mb / measured,
                measured / read, mb / read);
    if (goal > 0)
        std::printf("; goal <= %g", goal);
    std::printf(")\n");
    return true;
}
