// The converter holds memory in proportion to its input whatever the input is made of: at most
// twice the file and 16 MB, a realistic export at most one and a half times, or twice when its whole
// tree is pruned and sorted. The output is written as it is made, so that even an export several
// times the file's size is never held.
#include "ConverterRun.h"
#include "LargeExports.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double Megabyte = 1e6;
constexpr double Allowance = 16 * Megabyte;

struct PeakRow {
    const char* name;
    std::function<std::size_t(const std::string&)> write; // makes the input, gives its size
    const char* format;
    double perFileByte; // the peak may be this many times the file, and the allowance
    std::vector<std::string> options = {};
};

TEST(PeakMemory, InProportionToTheFile)
{
    if (ORVILANE_SANITIZED)
        GTEST_SKIP() << "built with sanitizers, whose own memory would be measured with the converter's";
    const PeakRow rows[] = {
        {"five million separators, json five times the file",
         [](const std::string& name) { return writeSeparatorFile(name, 5'000'000); }, "json", 2},
        {"five million separators, csv",
         [](const std::string& name) { return writeSeparatorFile(name, 5'000'000); }, "csv", 2},
        {"two million bare links, csv",
         [](const std::string& name) { return writeBareLinkFile(name, 2'000'000); }, "csv", 2},
        {"two million bare links, markdown",
         [](const std::string& name) { return writeBareLinkFile(name, 2'000'000); }, "markdown", 2},
        {"a million realistic bookmarks, csv",
         [](const std::string& name) { return writeRealisticFile(name, RealisticBookmarks); }, "csv", 1.5},
        {"a million realistic bookmarks, json",
         [](const std::string& name) { return writeRealisticFile(name, RealisticBookmarks); }, "json", 1.5},
        {"a million realistic bookmarks, json pruned and sorted by title, folders first",
         [](const std::string& name) { return writeRealisticFile(name, RealisticBookmarks); },
         "json",
         2,
         {"--prune-empty", "--sort=title,folders-first"}},
        {"two million bare links in the root, csv sorted by url",
         [](const std::string& name) { return writeBareLinkFile(name, 2'000'000); },
         "csv",
         2,
         {"--sort=url"}},
    };
    for (const PeakRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string input = dir.file("input.html");
        const double fileBytes = static_cast<double>(row.write(input));
        std::vector<std::string> arguments = row.options;
        arguments.insert(arguments.end(), {"-f", row.format, input});
        const ProgramResult run = runConverter(arguments, {.output = "/dev/null"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const double peak = static_cast<double>(run.peakKilobytes) * 1024;
        EXPECT_LE(peak, row.perFileByte * fileBytes + Allowance)
            << "peak " << peak / Megabyte << " MB for a file of " << fileBytes / Megabyte << " MB";
    }
}

} // namespace
