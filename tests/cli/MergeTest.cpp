// orvilane-convert --merge, --unique=exact|same-page and --duplicates as a user runs them: the
// outputs read back with nlohmann/json and the kit's CSV reader, a failing input that leaves no
// output, and the usage errors.
#include "ConverterRun.h"
#include "CsvReader.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A second browser's file: its toolbar under another name, holding a News folder as the sample's
// toolbar does, and pages the sample has under other URLs.
const std::string SecondBookmarks = R"(<!DOCTYPE NETSCAPE-Bookmark-file-1>
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks</H1>
<DL><p>
    <DT><H3 PERSONAL_TOOLBAR_FOLDER="true">Bookmarks bar</H3>
    <DL><p>
        <DT><A HREF="http://www.example.org/b/?utm_source=feed" ADD_DATE="1600000000" TAGS="read">Beta elsewhere</A>
        <DT><H3>News</H3>
        <DL><p>
            <DT><A HREF="https://example.org/n">Nu</A>
        </DL><p>
    </DL><p>
    <DT><A HREF="https://EXAMPLE.org/c#" ADD_DATE="1700000010">Gamma again</A>
</DL><p>
)";

// The sample's Toolbar marked as the toolbar.
std::string sampleWithToolbar()
{
    // The first H3 carrying this date gets the attribute. If the sample lacked the text, find
    // would return npos and replace would throw std::out_of_range, so a test stops there instead
    // of running without a marked toolbar.
    std::string sample = SampleBookmarks;
    const std::string h3 = R"(<H3 ADD_DATE="1700000000")";
    sample.replace(sample.find(h3), h3.size(), h3 + R"( PERSONAL_TOOLBAR_FOLDER="true")");
    return sample;
}

// dir is declared first because the initialisers of first and second call dir.file, and members
// are initialised in declaration order. Both files are on disk once the constructor has run.
struct Inputs {
    TempDir dir;
    std::string first = dir.file("first.html");
    std::string second = dir.file("second.html");
    Inputs()
    {
        writeFile(first, sampleWithToolbar());
        writeFile(second, SecondBookmarks);
    }
};

// Each folder's title and what it holds, by the titles of its bookmarks and folders.
const nlohmann::json& child(const nlohmann::json& folder, const std::string& title)
{
    // The result is a reference into folder, so the caller must keep the parsed document in a
    // variable while using the child. Of several nodes with one title the first is returned, and a
    // node without a title compares as the empty string.
    for (const nlohmann::json& node : folder.at("children"))
        if (node.value("title", "") == title)
            return node;
    // With no node to refer to, throwing ends the test and names both the missing title and the
    // folder searched.
    throw std::runtime_error("no " + title + " in " + folder.at("title").get<std::string>());
}

// A node without a title key is listed as "(separator)", so separators keep their place when the
// order is compared.
std::vector<std::string> titles(const nlohmann::json& folder)
{
    std::vector<std::string> found;
    for (const nlohmann::json& node : folder.at("children"))
        found.push_back(node.value("title", "(separator)"));
    return found;
}

TEST(Merge, FoldersOfOnePathAndTheToolbarsBecomeOne)
{
    const Inputs inputs;
    // The second file also comes in as standard input: any kind of input, - once.
    const ProgramResult run =
        runConverter({"--merge", "-f", "json", inputs.first, "-"}, {.pipedInput = SecondBookmarks});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json root = nlohmann::json::parse(run.out);
    // The merged toolbar keeps the first file's title, so "Bookmarks bar" does not appear. Gamma
    // and Gamma again both stay, because a merge without --unique joins folders but drops no
    // bookmark.
    EXPECT_EQ(titles(root), (std::vector<std::string>{"Toolbar", "Gamma", "Gamma again"}));
    const nlohmann::json& toolbar = child(root, "Toolbar");
    EXPECT_TRUE(toolbar.value("toolbar", false));
    // The first file's entries keep their order and News stays in its place; Beta elsewhere, which
    // the second file adds, goes at the end.
    EXPECT_EQ(titles(toolbar),
              (std::vector<std::string>{"Alpha", "Beta", "(separator)", "News", "Beta elsewhere"}));
    // Below the merged toolbar, folders of one path are one again.
    EXPECT_EQ(titles(child(toolbar, "News")), (std::vector<std::string>{"Alpha again", "Nu"}));
}

TEST(Merge, CsvOfTheMergedTreeAndStatsOfEachInputAndAll)
{
    const Inputs inputs;
    const std::string output = inputs.dir.file("merged.csv");
    const ProgramResult run =
        runConverter({"--merge", "--stats", "-f", "csv", "-o", output, inputs.first, inputs.second});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<CsvRecord> rows = readCsv(readFile(output));
    // One header row and 4 + 3 = 7 bookmarks. Folders and the separator get no row of their own.
    ASSERT_EQ(rows.size(), 8u);
    std::vector<std::string> folderAndTitle;
    // Starts at 1 to pass over the header. Column 0 is the folder path joined with slashes, empty
    // at the top level, and column 1 is the title.
    for (std::size_t i = 1; i < rows.size(); ++i)
        folderAndTitle.push_back(rows[i][0] + "|" + rows[i][1]);
    EXPECT_EQ(folderAndTitle, (std::vector<std::string>{"Toolbar|Alpha", "Toolbar|Beta",
                                                        "Toolbar/News|Alpha again", "Toolbar/News|Nu",
                                                        "Toolbar|Beta elsewhere", "|Gamma", "|Gamma again"}));
    // Bookmarks add up in the merged line, 4 + 3 = 7, but folders stay at 2 because the two
    // toolbars became one and so did the two News folders. The one duplicate is the URL that Alpha
    // and Alpha again share; the different spellings of Beta's and Gamma's URLs are not counted
    // here.
    EXPECT_EQ(run.err, inputs.first + ": 4 bookmarks in 2 folders, 1 separators, 1 duplicate URLs\n" +
                           inputs.second + ": 3 bookmarks in 2 folders, 0 separators, 0 duplicate URLs\n" +
                           "merged: 7 bookmarks in 2 folders, 1 separators, 1 duplicate URLs\n");
}

// The failing input stands between two good ones, so neither the good file before it nor the one
// after it may lead to a partial result.
TEST(Merge, AnInputThatFailsLeavesNoOutput)
{
    const Inputs inputs;
    const std::string notBookmarks = inputs.dir.file("notes.txt");
    writeFile(notBookmarks, "Just some notes.\n");
    const struct Row {
        const char* name;
        std::string input;
        std::string message;
    } rows[] = {
        {"a missing file", inputs.dir.file("missing.html"), "No such file or directory"},
        {"a path under a regular file", inputs.first + "/x", "Not a directory"},
        {"no bookmark file", notBookmarks, "not a bookmark file"},
    };
    // The rows share one folder and one output name, so a file left behind by one row would also
    // fail the rows after it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string output = inputs.dir.file("merged.json");
        const ProgramResult run =
            runConverter({"--merge", "-f", "json", "-o", output, inputs.first, row.input, inputs.second});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "orvilane-convert: " + row.input + ": " + row.message + "\n");
        EXPECT_FALSE(fs::exists(output));
        // The three are first.html, second.html and notes.txt. Counting the files catches a
        // leftover under any name, which looking for the output alone would miss.
        EXPECT_EQ(filesIn(inputs.dir.path()).size(), 3u) << "no temporary file left";
    }
}

TEST(Merge, UsageErrors)
{
    const Inputs inputs;
    // Each message is the text between the program's name and the closing help line. The row
    // "--merge into html" passes no -f, so it also relies on html being the default format.
    const struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    } rows[] = {
        {"an unknown --unique rule",
         {"-f", "csv", "--unique=same", inputs.first},
         "invalid argument 'same' for '--unique'; rules: exact or same-page"},
        {"--merge into html",
         {"--merge", inputs.first, inputs.second},
         "--merge works on the bookmarks' structure and does not apply to html"},
        {"--merge into a folder",
         {"--merge", "-f", "csv", "-o", inputs.dir.path().string(), inputs.first},
         "--merge writes one file, and '" + inputs.dir.path().string() + "' is a folder"},
        {"standard input merged twice",
         {"--merge", "-f", "csv", "-", "-"},
         "--merge reads standard input once"},
        {"--duplicates as markdown",
         {"--duplicates", "-f", "markdown", inputs.first},
         "--duplicates is written as text, csv or json"},
        {"--duplicates as html",
         {"--duplicates", "-f", "html", inputs.first},
         "--duplicates is written as text, csv or json"},
        {"--duplicates with --unique",
         {"--duplicates", "--unique", inputs.first},
         "--duplicates reports the bookmarks and takes no --unique or --check-links"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramResult run = runConverter(row.arguments);
        // Wrong usage exits with 2, while an input that cannot be read or recognised exits with 1.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "orvilane-convert: " + row.message + "\n" + tryHelpLine());
        EXPECT_EQ(run.out, "");
    }
}

TEST(Unique, BareIsExactAndSamePageMergesTagsAndDates)
{
    const Inputs inputs;
    // EXPECT_EQ is used because the lambda returns a value, and the ASSERT macros contain a plain
    // return that would not compile here.
    const auto urls = [&](const std::string& unique) {
        const ProgramResult run =
            runConverter({"--merge", "-f", "json", unique, inputs.first, inputs.second});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return nlohmann::json::parse(run.out);
    };
    EXPECT_EQ(urls("--unique"), urls("--unique=exact"));
    // Exact compares the URL text, so of the 7 merged bookmarks only Alpha again goes, leaving 6.
    // The first occurrence is the one kept, which leaves Nu alone in News.
    EXPECT_EQ(jsonUrls(urls("--unique")),
              (std::vector<std::string>{"https://example.org/a", "https://example.org/b",
                                        "https://example.org/n", "http://www.example.org/b/?utm_source=feed",
                                        "https://example.org/c", "https://EXAMPLE.org/c#"}));
    // Kept in a variable because child returns references into it, which would dangle if the
    // document were a temporary.
    const nlohmann::json samePage = urls("--unique=same-page");
    EXPECT_EQ(jsonUrls(samePage),
              (std::vector<std::string>{"https://example.org/a", "https://example.org/b",
                                        "https://example.org/n", "https://example.org/c"}));
    const nlohmann::json& beta = child(child(samePage, "Toolbar"), "Beta");
    // Beta takes over the tag of the dropped Beta elsewhere, so removing a bookmark does not lose
    // its tags.
    EXPECT_EQ(beta.at("tags"), nlohmann::json::array({"read"}));
    // The earlier date wins: 1600000000 from Beta elsewhere is this time in 2020, while Beta's own
    // date is in November 2023.
    EXPECT_EQ(beta.at("added"), "2020-09-13T12:26:40Z");
}

TEST(Duplicates, GroupsOfOnePageAsTextCsvAndJson)
{
    const Inputs inputs;
    const std::vector<std::string> files = {"--merge", inputs.first, inputs.second};
    // The arguments come by value because the file list is appended to them. Every format must
    // give the same summary: the pages of Alpha, Beta and Gamma have two bookmarks each, 3 pages
    // and 6 bookmarks, and Nu is left out as the only one of its page.
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), files.begin(), files.end());
        ProgramResult result = runConverter(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "3 pages bookmarked more than once, 6 bookmarks\n");
        return result.out;
    };
    const nlohmann::json groups = nlohmann::json::parse(run({"--duplicates", "-f", "json"}));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].at("url"), "https://example.org/a");
    EXPECT_EQ(groups[1].at("url"), "https://example.org/b");
    EXPECT_EQ(groups[2].at("url"), "https://example.org/c");
    // A group lists its bookmarks with their own titles and dates, unmerged, under the URL of the
    // first. Beta elsewhere is in "Toolbar" because the folders were merged before the groups were
    // made.
    EXPECT_EQ(
        groups[1].at("bookmarks"),
        nlohmann::json::parse(R"([{"folder": "Toolbar", "title": "Beta", "added": "2023-11-14T22:13:22Z"},
                  {"folder": "Toolbar", "title": "Beta elsewhere", "added": "2020-09-13T12:26:40Z"}])"));
    EXPECT_EQ(groups[2].at("bookmarks")[1].at("folder"), "");

    const std::vector<CsvRecord> rows = readCsv(run({"--duplicates", "-f", "csv"}));
    // A header and one row per bookmark, 1 + 6 = 7. Row 3 is thus the third bookmark, the first
    // one of group 2.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], (CsvRecord{"group", "url", "folder", "title", "added"}));
    EXPECT_EQ(rows[3], (CsvRecord{"2", "https://example.org/b", "Toolbar", "Beta", "2023-11-14T22:13:22Z"}));
    std::vector<std::string> groupColumn;
    for (std::size_t i = 1; i < rows.size(); ++i)
        groupColumn.push_back(rows[i][0]);
    EXPECT_EQ(groupColumn, (std::vector<std::string>{"1", "1", "2", "2", "3", "3"}));

    // Text is the default: a page's URL, then a line for each of its bookmarks.
    const std::string text = run({"--duplicates"});
    // Takes the first group together with the blank line that ends it. Without a blank line, npos
    // + 2 wraps round to 1 and the comparison fails on a single character.
    EXPECT_EQ(text.substr(0, text.find("\n\n") + 2), "https://example.org/a\n"
                                                     "  Toolbar\tAlpha\t2023-11-14T22:13:21Z\n"
                                                     "  Toolbar/News\tAlpha again\t2023-11-14T22:13:23Z\n\n");
}

// Without --merge one file is enough: its only repeated page is that of Alpha and Alpha again,
// giving a header and 2 rows.
TEST(Duplicates, OneFileWithoutMergeAndNoneFound)
{
    const Inputs inputs;
    const ProgramResult one = runConverter({"--duplicates", "-f", "csv", inputs.first});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(readCsv(one.out).size(), 3u);
    EXPECT_EQ(one.err, "1 pages bookmarked more than once, 2 bookmarks\n");
    // The folder filter applies before the grouping. News holds Alpha again but not Alpha, so no
    // page repeats; the result is an empty array and the exit status is still 0.
    const ProgramResult none =
        runConverter({"--duplicates", "-f", "json", inputs.first, "--folder=Toolbar/News"});
    ASSERT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(nlohmann::json::parse(none.out), nlohmann::json::array());
    EXPECT_EQ(none.err, "0 pages bookmarked more than once, 0 bookmarks\n");
}

// Two files of 100,000 nested folders of the same titles, through the program.
TEST(Merge, HundredThousandNestedFolders)
{
    // A walk that recursed once per folder would need 100,000 stack frames, and a crash would show
    // in the exit status.
    constexpr int Depth = 100'000;
    const TempDir dir;
    // Each level opens a folder and its list, and nothing closes them, so the input also ends with
    // every list still open.
    std::string nested = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (int i = 0; i < Depth; ++i)
        nested += "<DT><H3>f</H3>\n<DL><p>\n";
    const std::string deep = nested + "<DT><A HREF=\"https://deep.example/\">deep</A>\n";
    writeFile(dir.file("a.html"), deep);
    writeFile(dir.file("b.html"), deep);
    const ProgramResult duplicates =
        runConverter({"--merge", "--duplicates", "-f", "json", dir.file("a.html"), dir.file("b.html")});
    ASSERT_EQ(duplicates.exitCode, 0) << duplicates.err;
    const nlohmann::json groups = nlohmann::json::parse(duplicates.out);
    // The two bookmarks have the same URL and form one group. The JSON here is a flat list of
    // groups, so parsing it in the test does not nest with the folders.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].at("bookmarks").size(), 2u);
    const ProgramResult unique = runConverter(
        {"--merge", "--unique=same-page", "--stats", "-f", "csv", dir.file("a.html"), dir.file("b.html")});
    ASSERT_EQ(unique.exitCode, 0) << unique.err;
    // A header and one row, since same-page keeps one of the two bookmarks.
    EXPECT_EQ(readCsv(unique.out).size(), 2u);
    // The count of 2 bookmarks is taken before --unique removes one. The folders number 100000 and
    // not 200000 because each level of the second file joined the same level of the first.
    EXPECT_NE(unique.err.find("merged: 2 bookmarks in 100000 folders"), std::string::npos) << unique.err;
}

} // namespace
