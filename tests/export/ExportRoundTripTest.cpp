// Bookmark files exported to a file in each format and read back with a real parser: a small
// file written here, then every real export.
#include "BookmarkDate.h"
#include "BookmarkReader.h"
#include "CarriedFields.h"
#include "CsvReader.h"
#include "ExportBookmarkFile.h"
#include "ExportFiles.h"
#include "ExportWriters.h"
#include "Fixtures.h"
#include "JsonExportReader.h"
#include "JsonReadBack.h"
#include "MarkdownReadBack.h"
#include "TestFiles.h"
#include "TreeEdits.h"
#include "XbelReader.h"
#include "XmlChecks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using Kind = BookmarkNode::Kind;

// Each test gets a fixture object of its own, and so its own directory and its own copy of the
// input. The members are initialised in the order they are declared: dir has to stay above input
// and output, which are both built from it.
class ExportRoundTrip : public testing::Test
{
protected:
    void SetUp() override { writeFile(input, SmallFile); }

    // Goes through a file on both sides, as a user's export does, and not through writeExport in
    // memory. Every call within a test uses the same output path, so the text of an earlier call
    // should be taken from the returned string and not read again from the file.
    std::string exported(ExportFormat format, ExportOptions options = {})
    {
        exportBookmarkFile(input, format, options, output);
        return readFile(output);
    }

    TempDir dir;
    std::string input = dir.file("bookmarks.html");
    std::string output = dir.file("exported");
};

TEST_F(ExportRoundTrip, jsonOfASmallFile)
{
    const BookmarkTree read = treeFromJson(nlohmann::json::parse(exported(ExportFormat::Json)));
    // The root counts as a node: root, folder, its bookmark, its separator, and the bookmark after
    // the folder make 5. This is an ASSERT because the lines below index up to tree[4].
    ASSERT_EQ(read.size(), 5u);
    const std::vector<BookmarkNode> tree = read.nodes();
    EXPECT_EQ(read.root().title, "Bookmarks");
    EXPECT_EQ(tree[1].title, "Tool/bar");
    EXPECT_TRUE(tree[1].toolbar);
    EXPECT_EQ(tree[1].added, 1100000000);
    // The title and the URL hold characters that are markup in HTML and in Markdown; JSON has to
    // give them back as plain text.
    EXPECT_EQ(tree[2].title, "Example & *co*");
    EXPECT_EQ(tree[2].url, "https://example.com/a?x=1&y=2");
    EXPECT_EQ(tree[2].added, 1682942400);
    EXPECT_EQ(tree[2].visited, 1682942401);
    EXPECT_EQ(tree[2].tags, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(tree[2].keyword, "ex");
    EXPECT_EQ(tree[2].description, "About it");
    EXPECT_EQ(tree[3].kind, Kind::Separator);
    EXPECT_EQ(tree[4].title, "Top");
    // Depth 1 shows that the folder was closed before this bookmark: its contents are at depth 2.
    EXPECT_EQ(tree[4].depth, 1u);

    ExportOptions noDates;
    noDates.removeDates = true;
    const BookmarkTree undated = treeFromJson(nlohmann::json::parse(exported(ExportFormat::Json, noDates)));
    // The dates are optionals, so this asks whether a date is there at all; a date of 0 would fail
    // as well.
    for (const BookmarkNode& node : undated.nodes())
        EXPECT_FALSE(node.added || node.modified || node.visited) << node.title;
}

TEST_F(ExportRoundTrip, csvOfASmallFile)
{
    ExportOptions options;
    options.bom = true;
    const std::string csv = exported(ExportFormat::Csv, options);
    // The byte order mark is three bytes long. It is cut off before parsing, or it would become
    // part of the first header field.
    ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
    const std::vector<CsvRecord> records = readCsv(std::string_view(csv).substr(3));
    // The header and two bookmarks. Folders and separators get no row of their own; a folder shows
    // only in the first column.
    ASSERT_EQ(records.size(), 3u);
    // The slash inside the folder's title comes back with a backslash before it, which keeps the
    // one folder "Tool/bar" apart from a folder "bar" inside "Tool". The empty fifth field is the
    // modified date, which this bookmark does not have; added and visited are 1682942400 and
    // 1682942401 as text.
    EXPECT_EQ(records[1],
              (CsvRecord{"Tool\\/bar", "Example & *co*", "https://example.com/a?x=1&y=2",
                         "2023-05-01T12:00:00Z", "", "2023-05-01T12:00:01Z", "one,two", "ex", "About it"}));
    // A bookmark directly under the root has an empty folder column, and each absent value is an
    // empty field, so every row keeps its nine columns.
    EXPECT_EQ(records[2], (CsvRecord{"", "Top", "https://example.com/top", "", "", "", "", "", ""}));
}

TEST_F(ExportRoundTrip, markdownOfASmallFile)
{
    // The root's title becomes the heading and is not a list level, so the folder is at level 1,
    // its contents at 2, and the last link is back at 1.
    EXPECT_EQ(readMarkdown(exported(ExportFormat::Markdown)),
              (std::vector<MarkdownItem>{
                  MarkdownItem::heading(1, "Bookmarks"), MarkdownItem::folder(1, "Tool/bar"),
                  MarkdownItem::link(2, "Example & *co*", "https://example.com/a?x=1&y=2"),
                  MarkdownItem::rule(2), MarkdownItem::link(1, "Top", "https://example.com/top")}));
}

// The tree with its dates as the exports read them: microseconds and milliseconds in seconds,
// Netscape's 0 for "never" no date.
BookmarkTree inSeconds(const BookmarkTree& tree)
{
    // The nodes are changed in a copy and a second tree is built from them; the tree passed in
    // stays as it was.
    std::vector<BookmarkNode> nodes = tree.nodes();
    for (BookmarkNode& node : nodes)
        for (std::optional<std::int64_t>* date : {&node.added, &node.modified, &node.visited})
            *date = bookmarkDateSeconds(*date);
    BookmarkTree converted;
    converted.root() = nodes.front();
    // Starts at 1 because a new tree already has its root. Adding in the old order gives each node
    // its old index again, which is what lets nodes[i].parent be used unchanged in the new tree.
    for (std::size_t i = 1; i < nodes.size(); ++i)
        converted.add(nodes[i].parent, nodes[i]);
    return converted;
}

// Every real export, through every format but html, comes back with every bookmark.
TEST(ExportRoundTripOfRealExports, everyFormatKeepsEveryBookmark)
{
    const std::vector<fs::path> fixtures = fixtureFiles();
    if (fixtures.empty())
        GTEST_SKIP() << missingFixtures("real bookmark exports");
    TempDir dir;
    const std::string output = dir.file("exported");
    for (const fs::path& fixture : fixtures) {
        SCOPED_TRACE(fixture.filename().string());
        // As the exports read it: none of them writes favicons.
        const BookmarkTree tree = readBookmarkFile(fixture.string(), {}, {.skipFavicons = true});
        // A file read as an empty tree would export and compare as empty everywhere, so the checks
        // below would pass without testing anything.
        EXPECT_GT(countBookmarks(tree).bookmarks, 0u);

        exportBookmarkFile(fixture.string(), ExportFormat::Json, {}, output);
        // JSON dates are text in whole seconds, so they can only equal the source's dates once
        // those are in seconds too.
        EXPECT_EQ(treeFromJson(nlohmann::json::parse(readFile(output))), inSeconds(tree));

        exportBookmarkFile(fixture.string(), ExportFormat::Markdown, {}, output);
        EXPECT_EQ(readMarkdown(readFile(output)), expectedMarkdown(tree));

        exportBookmarkFile(fixture.string(), ExportFormat::Csv, {}, output);
        const std::vector<CsvRecord> records = readCsv(readFile(output));
        // The real header is put in as row 0 so that sizes and row numbers match those of records.
        // The loop below starts at row 1 and does not compare it.
        std::vector<CsvRecord> expected = {records.front()};
        const std::vector<BookmarkNode> nodes = tree.nodes();
        // folderPath takes a node's index in the tree, hence a loop by index and not over the
        // nodes.
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].kind == Kind::Bookmark)
                expected.push_back(
                    {folderPath(tree, i), std::string(nodes[i].title), std::string(nodes[i].url)});
        // Has to stop the test on a mismatch, since expected[row] is indexed by the rows of
        // records.
        ASSERT_EQ(records.size(), expected.size());
        // Only folder, title and URL are compared here; the other columns are covered by the small
        // file.
        for (std::size_t row = 1; row < records.size(); ++row)
            EXPECT_EQ(CsvRecord(records[row].begin(), records[row].begin() + 3), expected[row])
                << "row " << row;
    }
}

// Every real export and every real XBEL source written as XBEL and as JSON, and read back by our
// readers of both: the same tree, as far as each format carries it.
TEST(ExportRoundTripOfRealExports, xbelAndJsonReadBackAsTheSameTree)
{
    std::vector<std::pair<std::string, BookmarkTree>> trees;
    for (const fs::path& fixture : fixtureFiles())
        trees.emplace_back(fixture.filename().string(), readBookmarkFile(fixture.string()));
    // A directory_iterator throws on a directory that does not exist, and these sources are
    // optional.
    if (fs::is_directory(sourcesDir()))
        for (const fs::directory_entry& entry : fs::directory_iterator(sourcesDir()))
            if (entry.path().extension() == ".xbel")
                trees.emplace_back(entry.path().filename().string(),
                                   readXbel(readFile(entry.path().string())));
    if (trees.empty())
        GTEST_SKIP() << missingFixtures("real bookmark exports");
    for (const auto& [name, tree] : trees) {
        const std::string xbel = writeExport(tree, ExportFormat::Xbel, {});
        // The XBEL is checked for validity apart from our reader, because a writer and a reader
        // that share a mistake would still agree with each other. The function returns the errors
        // as text, so a failure shows them.
        EXPECT_EQ(xbelValidityErrors(xbel), "") << name;
        // XBEL and JSON do not carry the same fields, so each result is compared with the tree cut
        // down to what its own format holds.
        EXPECT_EQ(readXbel(xbel), carriedByXbel(tree)) << name << " as XBEL";
        EXPECT_EQ(readJsonExport(writeExport(tree, ExportFormat::Json, {})), carriedByJson(tree))
            << name << " as JSON";
    }
}

// Netscape 4 writes LAST_VISIT="0" and LAST_MODIFIED="0" for "never": no date in 1970.
TEST(ExportRoundTripOfRealExports, netscapesNeverIsAnEmptyDate)
{
    const fs::path fixture = fs::path(fixturesDir()) / "netscape47_joe_snuffy.html";
    if (!fs::exists(fixture))
        GTEST_SKIP() << missingFixtures(fixture.filename().string());
    TempDir dir;
    const std::string output = dir.file("exported.csv");
    exportBookmarkFile(fixture.string(), ExportFormat::Csv, {}, output);
    const std::vector<CsvRecord> records = readCsv(readFile(output));
    // One header and 110 bookmarks.
    ASSERT_EQ(records.size(), 111u);
    std::size_t undated = 0;
    for (std::size_t row = 1; row < records.size(); ++row) {
        const CsvRecord& record = records[row];
        EXPECT_NE(record[3], "") << "row " << row << ": every bookmark was added on a day";
        // Columns 3, 4 and 5 are the added, modified and visited dates. In this file a bookmark
        // has either both of the last two or neither.
        EXPECT_EQ(record[4].empty(), record[5].empty()) << "row " << row;
        EXPECT_FALSE(record[4].starts_with("1970")) << "row " << row;
        undated += record[5].empty();
    }
    // Of the 110 bookmarks 109 have no visit date, so exactly one keeps a real one. A conversion
    // that dropped every date would count 110 and fail.
    EXPECT_EQ(undated, 109u);
}

} // namespace
