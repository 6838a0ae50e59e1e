// Speed and memory of the conversion engine on a file shaped like a current browser export:
// 16,368 lines, folders, ADD_DATE/LAST_MODIFIED, favicon data URIs on most bookmarks, LF line
// ends, about 13 MB. Converting should take at most three times as long as a pass that only
// reads the file and counts its line ends, and hold at most about twice the file in memory.
#include "Conversion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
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

std::string base64Run(std::mt19937& random, std::size_t length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string run(length, 'A');
    for (char& c : run)
        c = alphabet[random() % 64];
    return run;
}

// Written line by line so the generator itself never holds the whole file.
std::size_t writeBrowserExport(const std::string& fileName)
{
    std::mt19937 random(20240501);
    std::ofstream out(fileName, std::ios::binary);
    std::size_t lines = 0;
    auto line = [&](const std::string& text) {
        out << text << '\n';
        ++lines;
    };
    line("<!DOCTYPE NETSCAPE-Bookmark-file-1>");
    line("<!-- This is an automatically generated file.");
    line("     It will be read and overwritten.");
    line("     DO NOT EDIT! -->");
    line(R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">)");
    line("<TITLE>Bookmarks</TITLE>");
    line("<H1>Bookmarks</H1>");
    line("<DL><p>");
    const std::size_t total = LineList::MaxLines;
    int bookmark = 0;
    while (lines + 4 <= total) {
        const std::string date = std::to_string(1600000000 + random() % 100000000);
        line(R"(    <DT><H3 ADD_DATE=")" + date + R"(" LAST_MODIFIED=")" + date + R"(">Folder )" +
             std::to_string(bookmark) + "</H3>");
        line("    <DL><p>");
        for (int i = 0; i < 60 && lines + 2 < total; ++i, ++bookmark) {
            std::string text = R"(        <DT><A HREF="https://www.example.org/articles/)" +
                               std::to_string(bookmark) + "/" + base64Run(random, 20 + random() % 40) +
                               R"(" ADD_DATE=")" + date + R"(" LAST_MODIFIED=")" + date + '"';
            if (random() % 8 != 0)
                text += R"( ICON="data:image/png;base64,)" + base64Run(random, 150 + random() % 1100) + '"';
            text += ">Article " + std::to_string(bookmark) + " on something worth keeping</A>";
            line(text);
        }
        line("    </DL><p>");
    }
    while (lines < total)
        line("</DL><p>");
    out.flush();
    return static_cast<std::size_t>(fs::file_size(fileName));
}

// The yardstick: read the file in large blocks and count its line ends, nothing more.
std::size_t countLineEnds(const std::string& fileName)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    static char block[256 * 1024];
    std::size_t count = 0;
    ssize_t got;
    while ((got = ::read(fd, block, sizeof block)) > 0)
        count += static_cast<std::size_t>(std::count(block, block + got, '\n'));
    ::close(fd);
    return count;
}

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

// Keeps each run's time per iteration, so the ratio to the read-only pass can be printed.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    RecordingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                secondsPerIteration[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> secondsPerIteration;
};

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

// Peak memory of one conversion: the high-water mark is reset first (where the kernel allows
// it), so the figure is what the run itself added on top of what the process already held.
void printPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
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
    for (const char* name :
         {"BM_ConvertBookmarkFile/removeDates:0", "BM_ConvertBookmarkFile/removeDates:1"}) {
        const double convert = reporter.secondsPerIteration[name];
        if (read > 0 && convert > 0)
            std::printf("%s: %.0f MB/s, %.2f x the read-only pass (%.0f MB/s)\n", name, mb / convert,
                        convert / read, mb / read);
    }
    if (const double save = reporter.secondsPerIteration["BM_SaveConvertedLines"]; save > 0)
        std::printf("BM_SaveConvertedLines: %.0f MB/s written, fsync included (%.1f MB)\n",
                    static_cast<double>(sample.savedBytes) / 1e6 / save,
                    static_cast<double>(sample.savedBytes) / 1e6);

    benchmark::Shutdown();
    fs::remove_all(sample.folder);
    return 0;
}
