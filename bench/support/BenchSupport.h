// What the benchmarks share besides their file: a reporter that keeps each run's time, so that
// ratios to the yardstick can be printed, and the process's memory figures.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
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

// The yardstick's name when a benchmark has one file.
inline const std::string DefaultYardstick = "BM_ReadAndCountLineEnds";

// Registers the yardstick, reading the file and counting its line ends, under name (a benchmark of
// several files registers one for each).
void registerYardstick(const std::string& fileName, std::size_t bytes,
                       const std::string& name = DefaultYardstick);

// Prints "NAME: N MB/s, R x the read-only pass (M MB/s; goal <= G)" (no goal when goal is 0) for a
// pass over bytes; false, with a message, when it or the yardstick was not measured.
bool printRatio(const RecordingReporter& reporter, const std::string& name, std::size_t bytes,
                double goal = 0, const std::string& yardstick = DefaultYardstick);

// A field of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"), -1 when absent.
long statusKilobytes(const char* field);

// Resets the high-water mark of the process's memory where the kernel allows it.
void resetPeakMemory();
