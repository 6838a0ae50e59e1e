// orvilane-convert --check-links against the loopback test server: the statuses in the csv, dead
// bookmarks left out and moved ones updated, the summary of --stats, the usage errors of the
// options, and Ctrl+C, which ends the check at once and leaves no output file.
#include "ConverterRun.h"
#include "CsvReader.h"
#include "LinkServer.h"
#include "SampleBookmarks.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <optional>
#include <thread>

namespace {

const std::string Host = "127.0.0.2";

LinkServer& server()
{
    static LinkServer running({{Host}, {}, 300});
    return running;
}

// A bookmark file of one bookmark per path on the server, titled by its path.
std::string bookmarksOf(const std::vector<std::string>& urls)
{
    std::string lines;
    for (const std::string& url : urls)
        lines += bookmarkLine(url, url.substr(url.rfind('/') + 1)) + "\n";
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n" + bookmarkList(lines);
}

struct CheckedFile {
    TempDir dir;
    std::string input;
};

void writeBookmarks(CheckedFile& file, const std::vector<std::string>& paths)
{
    std::vector<std::string> urls;
    for (const std::string& path : paths)
        urls.push_back(path.find(':') == std::string::npos ? server().url(Host, path) : path);
    file.input = file.dir.file("bookmarks.html");
    writeFile(file.input, bookmarksOf(urls));
}

TEST(CheckLinks, csvGetsEachBookmarksStatusAndStatsCountThem)
{
    CheckedFile file;
    writeBookmarks(file, {"ok", "moved", "gone-404", "error", "mailto:someone@example.org"});
    const ProgramResult run = runConverter({"-f", "csv", "--check-links", "--stats", file.input});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<CsvRecord> records = readCsv(run.out);
    ASSERT_EQ(records.size(), 6u);
    const CsvRecord& header = records[0];
    const auto column = [&header](const std::string& name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const std::vector<std::vector<std::string>> expected = {
        {"ok", "ok", "200"},
        {"moved", "moved", "200"},
        {"gone-404", "dead", "404"},
        {"error", "unknown", "500"},
        {"mailto:someone@example.org", "not checked", ""}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CsvRecord& row = records[i + 1];
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(row[column("title")], expected[i][0].substr(expected[i][0].rfind('/') + 1));
        EXPECT_EQ(row[column("status")], expected[i][1]) << i;
        EXPECT_EQ(row[column("http_status")], expected[i][2]) << i;
    }
    EXPECT_EQ(records[2][column("final_url")], server().url(Host, "ok"));
    // Standard error is no terminal here: no progress line, only the two --stats lines.
    EXPECT_EQ(run.err, "5 bookmarks in 0 folders, 0 separators, 0 duplicate URLs\n"
                       "links of 5 bookmarks: 1 ok, 1 moved, 1 dead, 1 unknown, 1 not checked\n");
}

TEST(CheckLinks, dropDeadAndUpdateMovedChangeTheBookmarksWritten)
{
    CheckedFile file;
    writeBookmarks(file, {"ok", "moved", "gone-410", "gone-404", "found"});
    const ProgramResult json =
        runConverter({"-f", "json", "--check-links", "--drop-dead", "--update-moved", file.input});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(jsonUrls(nlohmann::json::parse(json.out)),
              (std::vector<std::string>{server().url(Host, "ok"), server().url(Host, "ok"),
                                        server().url(Host, "found")}));

    const ProgramResult urls = runConverter({"-f", "urls", "--check-links", "--drop-dead", file.input});
    ASSERT_EQ(urls.exitCode, 0) << urls.err;
    EXPECT_EQ(urls.out, server().url(Host, "ok") + "\n" + server().url(Host, "moved") + "\n" +
                            server().url(Host, "found") + "\n");

    // --unique after the check: the moved bookmark now repeats the first one's URL.
    const ProgramResult unique =
        runConverter({"-f", "urls", "--check-links", "--update-moved", "--unique", file.input});
    ASSERT_EQ(unique.exitCode, 0) << unique.err;
    EXPECT_EQ(unique.out.find(server().url(Host, "moved")), std::string::npos);
    EXPECT_EQ(unique.out.find(server().url(Host, "ok")), unique.out.rfind(server().url(Host, "ok")));
}

// libcurl is loaded only for a check: a libcurl that cannot be loaded (here an empty file found
// first on the library path) fails the check and says why, and leaves every other run alone.
TEST(CheckLinks, onlyTheCheckNeedsLibcurl)
{
    CheckedFile file;
    writeBookmarks(file, {"ok"});
    writeFile(file.dir.file("libcurl.so.4"), "");
    const auto withBrokenLibcurl = [&file](std::vector<std::string> arguments) {
        arguments = converterWith(std::move(arguments));
        arguments.insert(arguments.begin(), {"env", "LD_LIBRARY_PATH=" + file.dir.path().string()});
        return runProgram(arguments);
    };
    const ProgramResult check = withBrokenLibcurl({"-f", "csv", "--check-links", file.input});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, "");
    EXPECT_NE(check.err.find("cannot load libcurl: "), std::string::npos) << check.err;

    const ProgramResult plain = withBrokenLibcurl({"-f", "urls", file.input});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, server().url(Host, "ok") + "\n");
}

// --prune-empty and --sort come after the check has dropped what is dead: a folder of dead
// bookmarks only is empty then.
TEST(CheckLinks, tidyingComesAfterTheDeadAreDropped)
{
    CheckedFile file;
    file.input = file.dir.file("bookmarks.html");
    writeFile(file.input, "<DL><p>\n<DT><H3>Dead</H3>\n<DL><p>\n<DT><A HREF=\"" +
                              server().url(Host, "gone-404") + "\">gone</A>\n</DL><p>\n<DT><A HREF=\"" +
                              server().url(Host, "ok") + "\">ok</A>\n<DT><A HREF=\"" +
                              server().url(Host, "found") + "\">found</A>\n</DL><p>\n");
    const ProgramResult json = runConverter(
        {"-f", "json", "--check-links", "--drop-dead", "--prune-empty", "--sort=url", file.input});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json root = nlohmann::json::parse(json.out);
    ASSERT_EQ(root.at("children").size(), 2u) << json.out;
    EXPECT_EQ(jsonUrls(root),
              (std::vector<std::string>{server().url(Host, "found"), server().url(Host, "ok")}));
}

struct UsageRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string problem;
};

TEST(CheckLinks, wrongValuesAndOptionsWithoutTheCheckAreUsageErrors)
{
    const UsageRow rows[] = {
        {"no connections",
         {"-f", "csv", "--check-links", "--connections=0"},
         "invalid argument '0' for '--connections'; a number from 1 to 1024"},
        {"not a number",
         {"-f", "csv", "--check-links", "--per-host=two"},
         "invalid argument 'two' for '--per-host'; a number from 1 to 1024"},
        {"a number and more",
         {"-f", "csv", "--check-links", "--timeout=5s"},
         "invalid argument '5s' for '--timeout'; seconds from 1 to 86400"},
        {"--drop-dead alone",
         {"-f", "csv", "--drop-dead"},
         "--drop-dead, --update-moved, --per-host, --connections, --timeout and --user-agent need "
         "--check-links"},
        {"--timeout alone",
         {"-f", "csv", "--timeout=3"},
         "--drop-dead, --update-moved, --per-host, --connections, --timeout and --user-agent need "
         "--check-links"},
        {"html",
         {"--check-links"},
         "--check-links works on the bookmarks' structure and does not apply to html"},
    };
    for (const UsageRow& row : rows) {
        const ProgramResult run = runConverter(row.arguments, {.pipedInput = SampleBookmarks});
        EXPECT_EQ(run.exitCode, 2) << row.name;
        EXPECT_EQ(run.out, "") << row.name;
        EXPECT_EQ(run.err, "orvilane-convert: " + row.problem + "\n" + tryHelpLine()) << row.name;
    }
}

TEST(CheckLinks, aSignalEndsTheCheckAtOnceAndLeavesNoOutput)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        CheckedFile file;
        writeBookmarks(file, {"ok", "silent?" + std::to_string(signal)});
        const std::string output = file.dir.file("checked.csv");
        LinkServer& links = server();
        links.resetStats();
        // The silent host would hold the check for a minute.
        RunningProgram converter(
            converterWith({"-f", "csv", "--check-links", "--timeout=60", "-o", output, file.input}));
        // Until both requests have reached the server: the check is then under way.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (links.stats().at("requests") < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(converter.pid(), signal);
        // Far less than the timeout: the check did not wait for the silent host.
        const std::optional<ProgramResult> run = converter.waitAtMost(std::chrono::seconds(20));
        ASSERT_TRUE(run) << "still running after the signal " << signal;
        EXPECT_EQ(run->signal, signal) << "exit code " << run->exitCode << ", " << run->err;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(file.dir.path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"bookmarks.html"}) << "signal " << signal;
    }
}

// Started under nohup, a closed terminal must not end the check: it finishes and writes its file.
TEST(CheckLinks, anIgnoredHangupStaysIgnoredDuringTheCheck)
{
    CheckedFile file;
    writeBookmarks(file, {"slow?ms=1500"});
    const std::string output = file.dir.file("checked.csv");
    LinkServer& links = server();
    links.resetStats();
    RunningProgram converter(converterWith({"-f", "csv", "--check-links", "-o", output, file.input}),
                             {.ignoredSignal = SIGHUP});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (links.stats().at("requests") < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(converter.pid(), SIGHUP);
    const std::optional<ProgramResult> run = converter.waitAtMost(std::chrono::seconds(20));
    ASSERT_TRUE(run) << "still running";
    ASSERT_EQ(run->exitCode, 0) << "signal " << run->signal << ", " << run->err;
    const std::vector<CsvRecord> records = readCsv(readFile(output));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1][9], "ok");
}

} // namespace
