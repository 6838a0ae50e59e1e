// The json export parsed with nlohmann/json and built back into a tree, key by key.
#include "BookmarkReader.h"
#include "ExportFiles.h"
#include "ExportTrees.h"
#include "ExportWriters.h"
#include "JsonReadBack.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;
using Kind = BookmarkNode::Kind;

// Exports in memory, without a file. Text that is not valid JSON makes the parse throw, which
// fails the calling test; keys the format does not have are reported by treeFromJson.
BookmarkTree parsedExport(const BookmarkTree& tree, ExportOptions options = {})
{
    return treeFromJson(Json::parse(writeExport(tree, ExportFormat::Json, options)));
}

// Unlike the tree for the reader's test, this one holds only what the JSON export can carry, so it
// can be compared with the parsed tree as it stands.
BookmarkTree fullyDescribedTree()
{
    BookmarkTree tree;
    tree.root().title = "Bookmarks Menu";
    BookmarkNode toolbar = folderNode("Toolbar");
    toolbar.toolbar = true;
    toolbar.added = 1100000000;
    // Five seconds before 1970: written as 1969-12-31T23:59:55Z and read back as -5. It guards
    // against treating a negative date as no date.
    toolbar.modified = -5;
    const std::size_t bar = tree.add(BookmarkTree::Root, toolbar);
    BookmarkNode full = bookmarkNode("Full", "https://example.com/full");
    full.added = 1682942400;
    full.modified = 1682942401;
    full.visited = 1682942402; // the units some exporters write are rows of the csv's date table
    // A comma or a quote inside a tag must neither split the tag nor end its string.
    full.tags = {"a", "b, c", "\"q\""};
    full.keyword = "kw";
    // A line break, a backslash, quotes and a control character: none of these may stand unescaped
    // in a JSON string.
    full.description = "line one\nline two \\ \"quoted\" \x01";
    tree.add(bar, full);
    tree.add(bar, separatorNode());
    tree.add(bar, bookmarkNode("Bare", "https://example.com/bare"));
    // Title and URL keys are written even when empty, while keyword and description are written
    // because they are set, though to nothing. The bookmark "Bare" above has neither of the two,
    // so both cases are in one tree.
    BookmarkNode empty = bookmarkNode("", "");
    empty.keyword = "";
    empty.description = "";
    tree.add(bar, empty);
    BookmarkNode unfiled = folderNode("Other");
    unfiled.unfiled = true;
    tree.add(BookmarkTree::Root, unfiled);
    // A folder with no name and no contents still has to write its "title" and "children" keys.
    tree.add(BookmarkTree::Root, folderNode(""));
    return tree;
}

TEST(JsonExport, theTreeComesBackKeyForKey)
{
    struct Row {
        const char* name;
        BookmarkTree tree;
    };
    const Row rows[] = {
        {"nominal: every attribute, present or absent", fullyDescribedTree()},
        {"nominal: hostile titles and URLs", hostileTree()},
        {"edge: an empty tree", BookmarkTree()},
    };
    // Compares whole trees, so order, depth and every field count, not just the number of nodes.
    for (const Row& row : rows)
        EXPECT_EQ(parsedExport(row.tree), row.tree) << row.name;
}

// Each object is written key by key without building an nlohmann/json value; nlohmann/json's own
// dump of what it parses back, keys in their order, must be the same bytes.
TEST(JsonExport, theBytesAreWhatNlohmannJsonWrites)
{
    std::vector<std::pair<std::string, BookmarkTree>> trees;
    trees.emplace_back("nominal: every attribute, present or absent", fullyDescribedTree());
    trees.emplace_back("nominal: hostile titles and URLs", hostileTree());
    for (const std::filesystem::path& file : fixtureFiles())
        trees.emplace_back("fixture " + file.filename().string(), readBookmarkFile(file.string()));
    for (const auto& [name, tree] : trees) {
        SCOPED_TRACE(name);
        const std::string written = writeExport(tree, ExportFormat::Json, {});
        // ordered_json keeps the keys as they were read, where plain json would sort them. The
        // arguments to dump ask for no indentation, for characters outside ASCII to stay as UTF-8,
        // and for invalid bytes to be replaced where the default would throw.
        const std::string dumped =
            nlohmann::ordered_json::parse(written).dump(-1, ' ', false, Json::error_handler_t::replace);
        // dump ends without a line break, the export with one. EXPECT_TRUE keeps a failure from
        // printing two whole exports; the trace names the tree.
        EXPECT_TRUE(written == dumped + "\n");
    }
}

TEST(JsonExport, removeDatesWritesNoDateKeys)
{
    BookmarkTree tree = fullyDescribedTree();
    ExportOptions options;
    options.removeDates = true;
    const BookmarkTree parsed = parsedExport(tree, options);
    BookmarkTree undated;
    // Takes each node by value, so clearing its dates leaves the source tree alone. The nodes are
    // added in their old order, which keeps the parent indexes right.
    for (BookmarkNode node : tree.nodes()) {
        node.added = node.modified = node.visited = std::nullopt;
        // Only the root has depth 0. A new tree already has one, so it is assigned and not added.
        if (node.depth == 0)
            undated.root() = node;
        else
            undated.add(node.parent, node);
    }
    EXPECT_EQ(parsed, undated) << "dates removed";
}

TEST(JsonExport, textThatIsNotUtf8StillParses)
{
    BookmarkTree tree;
    // None of these bytes is valid UTF-8 where it stands: \xe9 would begin a longer sequence but a
    // space follows, \xff occurs nowhere in UTF-8, and \x80 can only continue a character.
    tree.add(BookmarkTree::Root, bookmarkNode("caf\xe9 \xff", "https://example.com/\x80"));
    const BookmarkTree parsed = parsedExport(tree);
    ASSERT_EQ(parsed.size(), 2u);
    // Each bad byte becomes one replacement character, U+FFFD, which is the three bytes ef bf bd.
    // The space after the first one has to survive.
    EXPECT_EQ(parsed.nodes()[1].title, "caf\xef\xbf\xbd \xef\xbf\xbd");
    EXPECT_EQ(parsed.nodes()[1].url, "https://example.com/\xef\xbf\xbd");
}

// The writer, the parse, the walk back into a tree and the comparison all have to get through
// every level.
TEST(JsonExport, aHundredThousandNestedFolders)
{
    const BookmarkTree tree = deeplyNestedTree(DeepNesting);
    EXPECT_EQ(parsedExport(tree), tree) << "deeply nested";
}

} // namespace
