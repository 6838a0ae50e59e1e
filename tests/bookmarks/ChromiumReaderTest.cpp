// The Chromium family's Bookmarks file read as the browser's own HTML export lays it out: real
// files from Chrome, Edge and Brave checked against a plain reading of their JSON, and small files
// for each rule of the layout and each way a file can be broken.
#include "ChromiumReader.h"
#include "Fixtures.h"
#include "SourceReadError.h"
#include "SourceRows.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using json = nlohmann::json;
using Kind = BookmarkNode::Kind;

// The bookmarks of one root, walked in the DOM the plain way, with the folder path they get.
void collect(const json& folder, const std::string& path, std::vector<SourceRow>& rows)
{
    // value() returns a copy of the array, which the loop keeps alive, and a folder without the
    // key walks an empty array instead of throwing. An item of any other "type" matches neither
    // branch, so what it holds is passed over as well. Each folder level costs one recursive call.
    for (const json& child : folder.value("children", json::array())) {
        if (child.value("type", "") == "url")
            rows.push_back({path, child.value("name", ""), child.value("url", "")});
        else if (child.value("type", "") == "folder")
            collect(child, (path.empty() ? "" : path + "/") + child.value("name", ""), rows);
    }
}

// The expected rows follow the export's order: the bar, then "other", then "synced". The bar and
// "synced" start their paths with their own names, while "other" starts with an empty path, so its
// children stand at the top level. A file without "bookmark_bar" or "other" makes at() throw.
std::vector<SourceRow> expectedRows(const json& file)
{
    const json& roots = file.at("roots");
    std::vector<SourceRow> rows;
    collect(roots.at("bookmark_bar"), roots.at("bookmark_bar").value("name", ""), rows);
    collect(roots.at("other"), "", rows);
    // An empty "synced" adds no rows, so rows alone can't tell whether its folder was made.
    // FixtureRow::syncedFolder covers that.
    if (roots.contains("synced"))
        collect(roots.at("synced"), roots.at("synced").value("name", ""), rows);
    return rows;
}

struct FixtureRow {
    const char* file;
    // A count written down by hand in the table, so that a bookmark missing from both readings at
    // once would still be noticed.
    std::size_t bookmarks;
    bool syncedFolder;
};

class ChromiumFixtures : public testing::TestWithParam<FixtureRow>
{
};

TEST_P(ChromiumFixtures, giveTheBrowsersExportLayout)
{
    const std::filesystem::path path = std::filesystem::path(sourcesDir()) / GetParam().file;
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << missingSources(GetParam().file);
    const std::string bytes = bytesOf(path);
    const json file = json::parse(bytes);

    const SourceReading reading = readChromiumBookmarks(bytes);
    const std::vector<BookmarkNode>& nodes = reading.tree.nodes();
    EXPECT_EQ(sourceRows(reading.tree), expectedRows(file));
    EXPECT_EQ(sourceRows(reading.tree).size(), GetParam().bookmarks);
    EXPECT_EQ(reading.leftOut, 0u);

    // The bar comes first, as the toolbar folder under its own name, with its dates in seconds.
    ASSERT_GT(nodes.size(), 1u);
    // file is const, so operator[] must find its key: a fixture needs "bookmark_bar" with "name"
    // and "date_added", and a "synced" root, even an empty one.
    const json& bar = file["roots"]["bookmark_bar"];
    EXPECT_TRUE(nodes[1].toolbar);
    EXPECT_EQ(std::string(nodes[1].title), bar["name"].get<std::string>());
    // The date is a string of microseconds since 1601. It is cut to whole seconds first, then
    // moved to 1970 by the 11644473600 seconds between the two epochs.
    EXPECT_EQ(nodes[1].added, std::stoll(bar["date_added"].get<std::string>()) / 1000000 - 11644473600);
    const std::string syncedName = file["roots"]["synced"].value("name", "");
    // Depth 1 keeps the search to folders directly under the root, so a folder of the same name
    // further down doesn't pass for the synced one.
    const auto synced = std::find_if(nodes.begin(), nodes.end(), [&](const BookmarkNode& node) {
        return node.kind == Kind::Folder && node.depth == 1 && std::string(node.title) == syncedName;
    });
    EXPECT_EQ(synced != nodes.end(), GetParam().syncedFolder);
    // With nodes[1] already known to be a toolbar, a count of 1 means that no other folder carries
    // the mark.
    EXPECT_EQ(
        std::count_if(nodes.begin(), nodes.end(), [](const BookmarkNode& node) { return node.toolbar; }), 1);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, ChromiumFixtures,
                         testing::Values(FixtureRow{"brave_mobile_2023.Bookmarks", 53, true},
                                         FixtureRow{"chrome_es_2023.Bookmarks", 156, false},
                                         FixtureRow{"edge_3roots_2023.Bookmarks", 168, true}),
                         [](const auto& info) {
                             // GoogleTest wants unique names without dots, so the part before the
                             // first '_' is taken: "brave_mobile_2023.Bookmarks" becomes "brave".
                             // A second file with the same prefix would clash.
                             std::string name = info.param.file;
                             return name.substr(0, name.find('_'));
                         });

// Dates are strings in this format, and "0" stands for no date: the reader gives std::nullopt for
// it.
json urlItem(const std::string& name, const std::string& url, const std::string& added = "0")
{
    return {{"type", "url"}, {"name", name}, {"url", url}, {"date_added", added}, {"guid", "g"}, {"id", "9"}};
}

json folderItem(const std::string& name, std::vector<json> children)
{
    // The explicit json(...) turns the vector into an array, so no children gives [] and not null.
    return {{"children", json(std::move(children))}, {"type", "folder"}, {"name", name}, {"date_added", "0"}};
}

// A file with its keys in the order Chromium writes them: "children" before "name".
std::string fileOf(json roots)
{
    // json keeps its keys sorted, so dump() writes them alphabetically whatever order a table row
    // lists them in: "bookmark_bar" comes before "other", "synced" and "trash".
    return json{{"checksum", "0"}, {"roots", std::move(roots)}, {"version", 1}}.dump();
}

struct LayoutRow {
    const char* name;
    json roots;
    std::vector<SourceRow> rows;
    // Counts the bookmarks under roots that have no place in the layout, at any depth: the trash
    // row holds "t" and, inside folder "x", "u", which makes 2. The bookmark inside the unknown
    // "query" item is not counted.
    std::size_t leftOut;
};

TEST(ChromiumReader, laysOutTheRootsAsTheBrowsersExport)
{
    const json emptyBar = folderItem("Bar", {});
    const LayoutRow rows[] = {
        {"other's children at the top level, after the bar",
         {{"other", folderItem("Other", {urlItem("o", "https://o/")})},
          {"bookmark_bar", folderItem("Bar", {urlItem("b", "https://b/")})}},
         {{"Bar", "b", "https://b/"}, {"", "o", "https://o/"}},
         0},
        {"synced is a folder when it has children",
         {{"bookmark_bar", emptyBar},
          {"synced", folderItem("Mobile bookmarks", {folderItem("F", {urlItem("m", "https://m/")})})},
          {"other", folderItem("Other", {})}},
         {{"Mobile bookmarks/F", "m", "https://m/"}},
         0},
        {"other roots (Vivaldi's trash) are left out and counted",
         {{"bookmark_bar", emptyBar},
          {"trash",
           folderItem("Trash", {urlItem("t", "https://t/"), folderItem("x", {urlItem("u", "https://u/")})})},
          {"sync_transaction_version", "7"}},
         {},
         2},
        {"an item of no known type is left out with what it holds",
         {{"bookmark_bar",
           folderItem("Bar", {{{"type", "query"}, {"children", json::array({urlItem("q", "https://q/")})}},
                              urlItem("kept", "https://k/")})}},
         {{"Bar", "kept", "https://k/"}},
         0},
        {"quotes, backslashes and UTF-8 come through as the browser wrote them",
         {{"bookmark_bar", folderItem("B\\u00e4r", {urlItem("\"q\" \u00e9", "https://x/?a=1&b=\\u00e9")})}},
         {{"B\\u00e4r", "\"q\" \u00e9", "https://x/?a=1&b=\\u00e9"}},
         0},
    };
    for (const LayoutRow& row : rows) {
        SCOPED_TRACE(row.name);
        const SourceReading reading = readChromiumBookmarks(fileOf(row.roots));
        EXPECT_EQ(sourceRows(reading.tree), row.rows);
        EXPECT_EQ(reading.leftOut, row.leftOut);
        // Holds for the rows with an empty bar too: the root is node 0 and the bar is node 1 even
        // when it has no children.
        ASSERT_GE(reading.tree.nodes().size(), 2u);
        EXPECT_TRUE(reading.tree.nodes()[1].toolbar);
    }
}

TEST(ChromiumReader, turnsMicrosecondsSince1601IntoSecondsSince1970)
{
    json bookmark = urlItem("b", "https://b/", "13323283299364367");
    bookmark["date_modified"] = "0";
    bookmark["date_last_used"] = "11644473600000000";
    const SourceReading reading =
        readChromiumBookmarks(fileOf({{"bookmark_bar", folderItem("Bar", {bookmark})}}));
    ASSERT_EQ(reading.tree.nodes().size(), 3u);
    const BookmarkNode node = reading.tree.nodes()[2];
    // 13323283299364367 / 1000000 is 13323283299, and less 11644473600 that is 1678809699; the
    // fraction of a second is dropped.
    EXPECT_EQ(node.added, 1678809699);
    EXPECT_EQ(node.modified, std::nullopt);
    // 11644473600000000 microseconds is exactly the start of 1970, so this 0 is a real date. It
    // must stay apart from the "0" above, which gives no value.
    EXPECT_EQ(node.visited, 0);
    EXPECT_EQ(reading.tree.nodes()[1].added, std::nullopt);
}

TEST(ChromiumReader, readsFoldersNestedDeeperThanAnyStack)
{
    constexpr int Depth = 100000;
    // The text is built by loops, and only its size and last node are checked, because collect()
    // would recurse once for each of the 100,000 levels.
    std::string bytes = R"({"roots":{"bookmark_bar":)";
    for (int i = 0; i < Depth; ++i)
        bytes += R"({"type":"folder","name":"f","children":[)";
    bytes += R"({"type":"url","name":"deep","url":"https://deep/"})";
    for (int i = 0; i < Depth; ++i)
        bytes += "]}";
    bytes += "}}";
    const SourceReading reading = readChromiumBookmarks(bytes);
    // The bar is itself the first of the Depth folders, so the nodes are the root, Depth folders
    // and one bookmark. The bar has depth 1, the innermost folder depth Depth, and the bookmark
    // one more.
    ASSERT_EQ(reading.tree.nodes().size(), std::size_t(Depth) + 2);
    EXPECT_EQ(reading.tree.nodes().back().depth, std::size_t(Depth) + 1);
    EXPECT_EQ(std::string(reading.tree.nodes().back().url), "https://deep/");
}

// Chrome writes names and URLs as they are, but any JSON writer may escape any character, in a
// key too: the reading gives what a JSON parser reads.
TEST(ChromiumReader, readsEscapedKeysNamesAndUrlsAsJsonDoes)
{
    const std::string bytes =
        R"({"roots": {"bookmark\u005fbar": {"type": "folder", "n\u0061me": "Le \u00e9t\u00e9 \"chaud\"",)"
        R"( "children": [{"type": "url", "name": "a\\b\/c \ud83d\ude00 \t",)"
        R"( "url": "https:\/\/e.example\/?q=\u0026"}, {"type": "url", "name": "plain", "url": "https://p/"}]},)"
        R"( "other": {"type": "folder", "name": "O", "children": []}}})";
    const std::vector<SourceRow> expected = expectedRows(json::parse(bytes));
    // Without this, two readings that both found nothing would compare equal.
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(sourceRows(readChromiumBookmarks(bytes).tree), expected);
}

struct BrokenRow {
    const char* name;
    std::string bytes;
    std::string message;
};

TEST(ChromiumReader, namesWhatIsWrongWithABrokenFile)
{
    // Offsets count from 0. A cut file is reported at its length, here 40, and text after the JSON
    // at whole.size(), the first byte past the closing brace. In the stray character row the x is
    // byte 20.
    const std::string whole = fileOf({{"bookmark_bar", folderItem("Bar", {urlItem("b", "https://b/")})}});
    const BrokenRow rows[] = {
        {"truncated: the end is missing", whole.substr(0, 40), "truncated JSON at byte 40"},
        {"truncated: empty", "", "truncated JSON at byte 0"},
        {"invalid: a stray character", R"({"roots": {"other": x}})", "invalid JSON at byte 20"},
        {"invalid: text after the JSON", whole + "x", "invalid JSON at byte " + std::to_string(whole.size())},
        {"not this kind: an array", "[1, 2]", "not a Chromium bookmarks file"},
        {"not this kind: no roots", R"({"version": 1, "bookmarks": []})", "no \"roots\" object"},
        {"not this kind: HTML", "<!DOCTYPE NETSCAPE-Bookmark-file-1>", "invalid JSON at byte 0"},
    };
    for (const BrokenRow& row : rows) {
        SCOPED_TRACE(row.name);
        expectSourceReadError([&] { readChromiumBookmarks(row.bytes); }, row.message);
    }
}

} // namespace
