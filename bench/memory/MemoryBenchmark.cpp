// Peak memory and time of orvilane-convert, run as a whole process the way a user runs it, on the
// generated shapes that cost memory: every shape should peak at most at twice its file and 16 MB,
// the realistic million bookmarks at one and a half times and 16 MB, and at twice and 16 MB with
// its empty folders pruned and every folder sorted by title; their csv should take at most
// six times as long as "wc -l" of the same file, both whole processes on a warm page cache, and
// their json at most twice as long as their csv and their netscape (the bookmark file for
// browsers) at most one and a half times. The csv is also set beside a process of this
// program's own that only reads the file and counts its line ends with memchr.
//
// The same million through --unique=same-page and --duplicates, each at most twice the csv's time,
// and through --merge, each within twice the file and 16 MB; and a merge of every real fixture that
// converts on its own, at most one and a half times the sum of their conversions one by one.
//
// Options: --scale=N divides every shape's size by N; --repetitions=N runs each process N times
// and keeps the fastest (a shared machine slows single runs at random).
#include "BrowserExport.h"
#include "Fixtures.h"
#include "LargeExports.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double Megabyte = 1e6;
constexpr double AllowanceMb = 16;
constexpr const char* CountLineEndsMode = "--count-line-ends";

struct ProcessFigures {
    double seconds = 0;
    double peakMb = 0;
};

// Starts the command with its output on /dev/null, and its errors too when asked; -1 when it cannot
// be started.
pid_t start(const std::vector<std::string>& command, bool quiet)
{
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (quiet)
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child;
    // Looked up in PATH when it is a bare name ("wc").
    const int started = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? child : -1;
}

// Runs the command with its output on /dev/null; a command that fails ends the benchmark.
ProcessFigures runOnce(const std::vector<std::string>& command)
{
    const auto began = std::chrono::steady_clock::now();
    const pid_t child = start(command, false);
    if (child < 0) {
        std::fprintf(stderr, "cannot start %s\n", command.front().c_str());
        std::exit(1);
    }
    int status = 0;
    struct rusage usage {
    };
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "measurement failed: %s ended with status %d\n", command.front().c_str(),
                     status);
        std::exit(1);
    }
    return {took.count(), static_cast<double>(usage.ru_maxrss) * 1024 / Megabyte};
}

// Whether the command ends with status 0, its output and errors on /dev/null.
bool succeeds(const std::vector<std::string>& command)
{
    const pid_t child = start(command, true);
    int status = 0;
    if (child < 0)
        return false;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The fastest of the runs, and the highest peak.
ProcessFigures run(const std::vector<std::string>& command, int repetitions)
{
    ProcessFigures best = runOnce(command);
    for (int i = 1; i < repetitions; ++i) {
        const ProcessFigures next = runOnce(command);
        best.seconds = std::min(best.seconds, next.seconds);
        best.peakMb = std::max(best.peakMb, next.peakMb);
    }
    return best;
}

std::vector<std::string> convert(const char* format, const std::string& input)
{
    return {ORVILANE_CONVERT, "-f", format, input};
}

struct Shape {
    const char* name;
    std::function<std::size_t(const std::string&, std::size_t)> write;
    std::size_t count;
    double goal; // times the file, beside the allowance
};

struct Options {
    std::size_t scale = 1;
    int repetitions = 3;
};

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--scale="))
            options.scale = std::max<std::size_t>(1, std::stoul(argument.substr(8)));
        else if (argument.starts_with("--repetitions="))
            options.repetitions = std::max(1, std::stoi(argument.substr(14)));
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            std::exit(2);
        }
    }
    return options;
}

void printPeak(const char* shape, const char* format, double fileMb, const ProcessFigures& figures,
               double goal)
{
    std::printf(
        "peak memory, %s, %s: %.1f MB for a %.1f MB file = %.2f x the file (goal <= %.1f x the file + "
        "%.0f MB = %.1f MB)\n",
        shape, format, figures.peakMb, fileMb, figures.peakMb / fileMb, goal, AllowanceMb,
        goal * fileMb + AllowanceMb);
}

// The million through the options that work on the whole tree, beside its plain csv.
void measureWholeTreeOptions(const std::string& input, double fileMb, const ProcessFigures& csv,
                             int repetitions)
{
    constexpr double Goal = 2;
    const struct {
        const char* name;
        std::vector<std::string> command;
    } runs[] = {
        {"--unique=same-page csv", {ORVILANE_CONVERT, "--unique=same-page", "-f", "csv", input}},
        {"--duplicates csv", {ORVILANE_CONVERT, "--duplicates", "-f", "csv", input}},
        {"--merge csv", {ORVILANE_CONVERT, "--merge", "-f", "csv", input}},
    };
    for (const auto& each : runs) {
        const ProcessFigures figures = run(each.command, repetitions);
        std::printf("time, realistic bookmarks, %s: %.3f s = %.2f x the plain csv's %.3f s (goal <= %.0f)\n",
                    each.name, figures.seconds, figures.seconds / csv.seconds, csv.seconds, Goal);
        printPeak("realistic bookmarks", each.name, fileMb, figures, Goal);
    }
}

// Every real fixture that converts on its own: the sum of their conversions one by one, beside one
// merge of them all.
void measureFixtureMerge(int repetitions)
{
    std::vector<std::string> files;
    for (const std::string& folder : {fixturesDir(), sourcesDir()}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name != "SOURCES.tsv" && !name.ends_with("-wal"))
                files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> merge = {ORVILANE_CONVERT, "--merge", "-f", "csv"};
    double singles = 0;
    for (const std::string& file : files) {
        // A fixture the converter refuses alone (not a bookmark file) is no part of the merge either.
        const std::vector<std::string> single = {ORVILANE_CONVERT, "-f", "csv", file};
        if (!succeeds(single))
            continue;
        singles += run(single, repetitions).seconds;
        merge.push_back(file);
    }
    if (merge.size() == 4) {
        std::printf("merge of the real fixtures: skipped, none found in %s or %s\n", fixturesDir().c_str(),
                    sourcesDir().c_str());
        return;
    }
    const ProcessFigures merged = run(merge, repetitions);
    std::printf("time, merge of %zu real fixtures: %.3f s = %.2f x the sum of their conversions, %.3f s "
                "(goal <= 1.5); peak %.1f MB\n",
                merge.size() - 4, merged.seconds, merged.seconds / singles, singles, merged.peakMb);
}

} // namespace

int main(int argc, char** argv)
{
    // The yardstick as a process of its own: this program, reading the file and counting its line ends.
    if (argc == 3 && std::strcmp(argv[1], CountLineEndsMode) == 0) {
        std::printf("%zu\n", countLineEnds(argv[2]));
        return 0;
    }
    const Options options = parseOptions(argc, argv);
    std::string folderName = (std::filesystem::temp_directory_path() / "orvilane-memory-XXXXXX").string();
    if (!::mkdtemp(folderName.data())) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const std::filesystem::path folder = folderName;
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();

    const Shape shapes[] = {
        {"realistic bookmarks", writeRealisticFile, RealisticBookmarks, 1.5},
        {"separators", writeSeparatorFile, 5'000'000, 2},
        {"bare links", writeBareLinkFile, 2'000'000, 2},
    };
    for (const Shape& shape : shapes) {
        const std::string input = (folder / "input.html").string();
        const std::size_t count = shape.count / options.scale;
        const double fileMb = static_cast<double>(shape.write(input, count)) / Megabyte;
        std::printf("%s: %zu in %.1f MB\n", shape.name, count, fileMb);
        const ProcessFigures csv = run(convert("csv", input), options.repetitions);
        const ProcessFigures json = run(convert("json", input), options.repetitions);
        const ProcessFigures netscape = run(convert("netscape", input), options.repetitions);
        printPeak(shape.name, "csv", fileMb, csv, shape.goal);
        printPeak(shape.name, "json", fileMb, json, shape.goal);
        printPeak(shape.name, "netscape", fileMb, netscape, shape.goal);
        if (shape.goal < 2) { // the realistic export: its times too, and its tidying within twice the file
            std::vector<std::string> tidy = convert("json", input);
            tidy.insert(tidy.end() - 1, {"--prune-empty", "--sort=title,folders-first"});
            const ProcessFigures tidied = run(tidy, options.repetitions);
            printPeak(shape.name, "json --prune-empty --sort=title,folders-first", fileMb, tidied, 2);
            std::printf("time, %s: json --prune-empty --sort=title,folders-first %.3f s = %.2f x the json\n",
                        shape.name, tidied.seconds, tidied.seconds / json.seconds);
            const ProcessFigures read = run({self, CountLineEndsMode, input}, options.repetitions);
            const ProcessFigures lines = run({"wc", "-l", input}, options.repetitions);
            std::printf(
                "time, %s: wc -l %.3f s, read-only pass %.3f s, csv %.3f s = %.2f x wc -l (goal <= 6) = "
                "%.2f x the read-only pass, json %.3f s = %.2f x the csv (goal <= 2), netscape %.3f s = "
                "%.2f x the csv (goal <= 1.5)\n",
                shape.name, lines.seconds, read.seconds, csv.seconds, csv.seconds / lines.seconds,
                csv.seconds / read.seconds, json.seconds, json.seconds / csv.seconds, netscape.seconds,
                netscape.seconds / csv.seconds);
            measureWholeTreeOptions(input, fileMb, csv, options.repetitions);
        }
    }
    std::filesystem::remove_all(folder);
    measureFixtureMerge(options.repetitions);
    return 0;
}
