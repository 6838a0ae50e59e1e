// Speed and memory of the readers of XBEL, Pinboard JSON, the services' CSV and HTML exports and
// URL lists, each on a generated file of 100,000 bookmarks. Each reading (the file read whole,
// then the reader) is printed as a ratio to the yardstick over the same file, reading it and
// counting its line ends with memchr; the JSON reading should take at most ten times as long, and
// each reading should hold at most twice its file plus 16 MB.
#include "BenchSupport.h"
#include "InputFile.h"
#include "PinboardReader.h"
#include "ServiceCsvReader.h"
#include "ServiceHtmlReader.h"
#include "UriListReader.h"
#include "XbelReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int Bookmarks = 100000;
constexpr int PerFolder = 1000;

std::string url(int i)
{
    return "https://site" + std::to_string(i % 997) + ".example.org/articles/" + std::to_string(i) +
           "/a-reasonably-long-path-like-real-ones?ref=list";
}

std::string title(int i)
{
    return "Article number " + std::to_string(i) + " about something worth reading again";
}

std::string xbel()
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xbel>\n<xbel version=\"1.0\">\n";
    for (int i = 0; i < Bookmarks; ++i) {
        if (i % PerFolder == 0)
            text += (i ? "</folder>\n" : "") + std::string("<folder id=\"f") + std::to_string(i) +
                    "\">\n  <title>Folder " + std::to_string(i / PerFolder) + "</title>\n";
        text += "  <bookmark href=\"" + url(i) + "\" added=\"2021-03-04T05:06:07Z\" id=\"" +
                std::to_string(i) + "\">\n    <title>" + title(i) + "</title>\n  </bookmark>\n";
    }
    return text + "</folder>\n</xbel>\n";
}

std::string pinboard()
{
    std::string text = "[";
    for (int i = 0; i < Bookmarks; ++i)
        text += std::string(i ? ",\n" : "") + "{\"href\":\"" + url(i) + "\",\"description\":\"" + title(i) +
                "\",\"extended\":\"\",\"meta\":\"92100d42925c1be2eaccf51b9da979dc\",\"hash\":"
                "\"f1e4dd829674d6ed90af7100f3842b18\",\"time\":\"2018-11-12T15:07:05Z\",\"shared\":\"yes\","
                "\"toread\":\"no\",\"tags\":\"reading later\"}";
    return text + "]\n";
}

std::string pocketCsv()
{
    std::string text = "title,url,time_added,tags,status\n";
    for (int i = 0; i < Bookmarks; ++i)
        text += "\"" + title(i) + ", again\"," + url(i) + ",1616419496,web design|later," +
                (i % 3 ? "unread" : "archive") + "\n";
    return text;
}

std::string pocketHtml()
{
    std::string text =
        "<!DOCTYPE html>\n<html>\n<head><title>Pocket Export</title></head>\n<body>\n<h1>Unread</h1>\n<ul>\n";
    for (int i = 0; i < Bookmarks; ++i)
        text += "<li><a href=\"" + url(i) + "\" time_added=\"1585881748\" tags=\"a,b\">" + title(i) +
                "</a></li>\n";
    return text + "</ul>\n</body>\n</html>\n";
}

std::string uriList()
{
    std::string text = "# saved links\r\n";
    for (int i = 0; i < Bookmarks; ++i)
        text += url(i) + "\r\n";
    return text;
}

struct Source {
    std::string name;
    std::function<std::string()> generate;
    std::function<BookmarkTree(std::string)> read; // takes the file's bytes over, as the program hands them
    double goal;                                   // the largest ratio to the yardstick, 0 for none
    fs::path path;
    std::size_t bytes = 0;
};

// As the program reads a source, with the room the JSON readers want after the bytes.
std::string readWhole(const fs::path& path)
{
    return InputFile(path.string()).readAll(SourceBytes::Padding);
}

std::string yardstickOf(const Source& source)
{
    return "BM_ReadAndCountLineEnds/" + source.name;
}

std::string benchmarkOf(const Source& source)
{
    return "BM_Read/" + source.name;
}

// Written in one block, so that the page cache holds the file as the yardstick expects.
void writeFile(Source& source, const fs::path& folder)
{
    const std::string bytes = source.generate();
    source.path = folder / source.name;
    source.bytes = bytes.size();
    std::ofstream(source.path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The memory one reading added at its peak, in MB, and whether it stays within twice the file
// plus 16 MB.
bool printPeakMemory(const Source& source)
{
    // What earlier readings freed goes back to the system first, or a reading reusing it would
    // seem to need nothing.
    ::malloc_trim(0);
    resetPeakMemory();
    const long before = statusKilobytes("VmRSS:");
    const BookmarkTree tree = source.read(readWhole(source.path));
    const long peak = statusKilobytes("VmHWM:");
    if (before < 0 || peak < 0 || tree.size() < Bookmarks) {
        std::fprintf(stderr, "%s: no memory measurement\n", source.name.c_str());
        return false;
    }
    const double fileMb = static_cast<double>(source.bytes) / 1e6;
    const double grownMb = static_cast<double>(peak - before) * 1024 / 1e6;
    std::printf("%s: %.1f MB file, %zu nodes, peak memory %.1f MB above what was held (goal <= %.1f MB)\n",
                source.name.c_str(), fileMb, tree.size(), grownMb, 2 * fileMb + 16);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string pattern = (fs::temp_directory_path() / "orvilane-sources-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    std::vector<Source> sources = {
        {"xbel", xbel, readXbel, 0, {}, 0},
        {"pinboard", pinboard, readPinboard, 10, {}, 0},
        {"pocket-csv",
         pocketCsv,
         [](std::string b) { return readServiceCsv(b, SourceKind::PocketCsv); },
         0,
         {},
         0},
        {"pocket-html", pocketHtml, readServiceHtml, 0, {}, 0},
        {"uri-list", uriList, readUriList, 0, {}, 0},
    };
    for (Source& source : sources) {
        writeFile(source, folder);
        registerYardstick(source.path.string(), source.bytes, yardstickOf(source));
        benchmark::RegisterBenchmark(benchmarkOf(source).c_str(), [&source](benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(source.read(readWhole(source.path)).size());
            state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.bytes));
        })->Unit(benchmark::kMillisecond);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bool failed = false;
    for (const Source& source : sources)
        failed |= !printPeakMemory(source);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Source& source : sources)
        failed |= !printRatio(reporter, benchmarkOf(source), source.bytes, source.goal, yardstickOf(source));

    benchmark::Shutdown();
    fs::remove_all(folder);
    return failed ? 1 : 0;
}
