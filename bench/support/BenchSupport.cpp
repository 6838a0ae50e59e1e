#include "BenchSupport.h"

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
        if (run.error_occurred || run.iterations <= 0)
            continue;
        const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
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
        status.ignore(1 << 12, '\n');
    }
    return value;
}

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
