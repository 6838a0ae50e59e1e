// Speed and memory of the readers of browsers' own stores on 100,000 bookmarks: a Chromium
// Bookmarks file (--source=chromium) and a places.sqlite made with Firefox's schema
// (--source=places). Reading the JSON file into a tree should take at most ten times the pass that
// only reads the file and counts its line ends with memchr, the database at most half a second;
// the reading should hold at most twice the source plus 16 MB in memory.
#include "BenchSupport.h"
#include "ChromiumReader.h"
#include "InputFile.h"
#include "PlacesDatabaseMaker.h"
#include "PlacesDatabaseReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int Folders = 1000;
constexpr int BookmarksPerFolder = 100; // 100,000 bookmarks in all

std::string titleOf(int folder, int bookmark)
{
    return "Page " + std::to_string(bookmark) + " of topic " + std::to_string(folder) + " - Example Site";
}

std::string urlOf(int folder, int bookmark)
{
    return "https://www.example" + std::to_string(folder) + ".org/articles/" + std::to_string(bookmark) +
           "/index.html?ref=bookmarks";
}

// The file as Chrome writes it (keys sorted, three-space indentation, a guid and id for each item),
// made in memory and written in one block: see STYLE.md on yardsticks.
std::size_t writeChromiumFile(const fs::path& path)
{
    std::string file = "{\n   \"checksum\": \"0123456789abcdef0123456789abcdef\",\n   \"roots\": {\n"
                       "      \"bookmark_bar\": {\n         \"children\": [ ";
    int id = 10;
    for (int folder = 0; folder < Folders; ++folder) {
        file += folder ? ", {\n" : "{\n";
        file += "            \"children\": [ ";
        for (int bookmark = 0; bookmark < BookmarksPerFolder; ++bookmark) {
            file += bookmark ? ", {\n" : "{\n";
            file += "               \"date_added\": \"13323283299364367\",\n"
                    "               \"date_last_used\": \"0\",\n"
                    "               \"guid\": \"0bc5d13f-2cba-5d74-951f-" +
                    std::to_string(100000000000 + id) +
                    "\",\n"
                    "               \"id\": \"" +
                    std::to_string(id) +
                    "\",\n"
                    "               \"name\": \"" +
                    titleOf(folder, bookmark) +
                    "\",\n"
                    "               \"type\": \"url\",\n"
                    "               \"url\": \"" +
                    urlOf(folder, bookmark) + "\"\n            }";
            ++id;
        }
        file += " ],\n            \"date_added\": \"13323283299364367\",\n"
                "            \"date_modified\": \"13323283299364367\",\n"
                "            \"guid\": \"f\",\n            \"id\": \"" +
                std::to_string(id++) +
                "\",\n"
                "            \"name\": \"Topic " +
                std::to_string(folder) +
                "\",\n"
                "            \"type\": \"folder\"\n         }";
    }
    file += " ],\n         \"date_added\": \"13323283299364367\",\n         \"id\": \"1\",\n"
            "         \"name\": \"Bookmarks bar\",\n         \"type\": \"folder\"\n      },\n"
            "      \"other\": {\n         \"children\": [  ],\n         \"id\": \"2\",\n"
            "         \"name\": \"Other bookmarks\",\n         \"type\": \"folder\"\n      }\n   },\n"
            "   \"version\": 1\n}\n";
    std::ofstream(path, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
    return file.size();
}

std::size_t writePlacesDatabase(const fs::path& path)
{
    {
        PlacesDatabaseMaker places(path.string());
        places.begin();
        for (int folder = 0; folder < Folders; ++folder) {
            const auto id =
                places.addFolder(PlacesDatabaseMaker::Menu, "Topic " + std::to_string(folder), 1685118888);
            for (int bookmark = 0; bookmark < BookmarksPerFolder; ++bookmark)
                places.addBookmark(id, titleOf(folder, bookmark), urlOf(folder, bookmark), 1685118888);
        }
        places.commit();
    }
    return fs::file_size(path) + fs::file_size(path.string() + "-wal");
}

// The file read whole as the program reads it: in one allocation, with the room the JSON reader
// wants after it.
std::string bytesOf(const fs::path& path)
{
    return InputFile(path.string()).readAll(SourceBytes::Padding);
}

// Peak memory of one reading above what the process held before, against the goal.
bool printPeakMemory(const std::function<std::size_t()>& read, std::size_t sourceBytes)
{
    resetPeakMemory();
    const long before = statusKilobytes("VmRSS:");
    const std::size_t nodes = read();
    const long peak = statusKilobytes("VmHWM:");
    if (before < 0 || peak < 0 || nodes == 0) {
        std::fprintf(stderr, "peak memory: no measurement\n");
        return false;
    }
    const double sourceMb = static_cast<double>(sourceBytes) / 1e6;
    const double grownMb = static_cast<double>(peak - before) * 1024 / 1e6;
    std::printf("source: %.1f MB, %zu nodes read\n", sourceMb, nodes);
    std::printf("peak memory of a reading: %.1f MB = %.2f x the source (goal <= 2 x + 16 MB = %.1f MB)\n",
                grownMb, grownMb / sourceMb, 2 * sourceMb + 16);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string source = "chromium";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--source=", 9) == 0) {
            source = argv[i] + 9;
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * static_cast<std::size_t>(argc - i));
            --argc;
            --i;
        }
    if (source != "chromium" && source != "places") {
        std::fprintf(stderr, "--source must be chromium or places\n");
        return 2;
    }

    std::string folderName = (fs::temp_directory_path() / "orvilane-sources-bench-XXXXXX").string();
    if (!::mkdtemp(folderName.data())) {
        std::perror("temporary folder");
        return 1;
    }
    const fs::path folder = folderName;
    const bool chromium = source == "chromium";
    const fs::path file = folder / (chromium ? "Bookmarks" : "places.sqlite");
    const std::size_t bytes = chromium ? writeChromiumFile(file) : writePlacesDatabase(file);

    const std::function<std::size_t()> read = [&] {
        if (chromium)
            return readChromiumBookmarks(bytesOf(file)).tree.size();
        return readPlacesDatabase(file.string()).tree.size();
    };
    const std::string name = chromium ? "BM_ReadChromiumBookmarks" : "BM_ReadPlacesDatabase";
    registerYardstick(file.string(), bytes);
    benchmark::RegisterBenchmark(name.c_str(), [&](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(read());
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    })->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bool failed = !printPeakMemory(read, bytes);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    failed |= !printRatio(reporter, name, bytes, chromium ? 10 : 0);
    if (const auto found = reporter.secondsPerIteration.find(name);
        found != reporter.secondsPerIteration.end())
        std::printf("%s: %.3f s a reading%s\n", name.c_str(), found->second,
                    chromium ? "" : " (goal <= 0.5 s)");
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return failed ? 1 : 0;
}
