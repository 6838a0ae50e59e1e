// What the benchmarks share besides their file: a reporter that keeps each run's time, so that
// ratios to the yardstick can be printed, and the process's memory figures.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    RecordingReporter();
    void ReportRuns(const std::vector<Run>& runs) override;

    // Seconds per iteration by benchmark name, the median when repeated; a failed measurement
    // is missing or 0.
    std::map<std::string, double> secondsPerIteration;
};

// A field of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"), -1 when absent.
long statusKilobytes(const char* field);

// Resets the high-water mark of the process's memory where the kernel allows it.
void resetPeakMemory();
