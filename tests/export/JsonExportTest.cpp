// The json export parsed with nlohmann/json and built back into a tree, key by key.
#include "ExportTrees.h"
#include "ExportWriters.h"
#include "NodeComparison.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;
using Kind = BookmarkNode::Kind;

// The node an object describes, its children left aside. Fails the test on a key the format does
// not have, or one written with nothing to say ("toolbar": false).
BookmarkNode nodeFromObject(const Json& object)
{
    BookmarkNode node;
    const std::string type = object.at("type").get<std::string>();
    node.kind = type == "folder" ? Kind::Folder : type == "separator" ? Kind::Separator : Kind::Bookmark;
    EXPECT_TRUE(type == "folder" || type == "bookmark" || type == "separator") << type;
    for (const auto& [key, value] : object.items()) {
        if (key == "type") {
        } else if (key == "title" && node.kind != Kind::Separator) {
            node.title = value.get<std::string>();
        } else if (key == "url" && node.kind == Kind::Bookmark) {
            node.url = value.get<std::string>();
        } else if (key == "children" && node.kind == Kind::Folder) {
            EXPECT_TRUE(value.is_array());
        } else if (key == "added" && node.kind != Kind::Separator) {
            node.added = value.get<std::int64_t>();
        } else if (key == "modified" && node.kind != Kind::Separator) {
            node.modified = value.get<std::int64_t>();
        } else if (key == "visited" && node.kind == Kind::Bookmark) {
            node.visited = value.get<std::int64_t>();
        } else if (key == "tags" && node.kind == Kind::Bookmark) {
            node.tags = value.get<std::vector<std::string>>();
            EXPECT_FALSE(node.tags.empty()) << "an empty tag list is written";
        } else if (key == "keyword" && node.kind == Kind::Bookmark) {
            node.keyword = value.get<std::string>();
        } else if (key == "description" && node.kind == Kind::Bookmark) {
            node.description = value.get<std::string>();
        } else if ((key == "toolbar" || key == "unfiled") && node.kind == Kind::Folder) {
            EXPECT_TRUE(value.get<bool>()) << key << " written as false";
            (key == "toolbar" ? node.toolbar : node.unfiled) = true;
        } else {
            ADD_FAILURE() << "key " << key << " in a " << type;
        }
    }
    // The keys every node of its type has.
    EXPECT_EQ(object.contains("title"), node.kind != Kind::Separator);
    EXPECT_EQ(object.contains("url"), node.kind == Kind::Bookmark);
    EXPECT_EQ(object.contains("children"), node.kind == Kind::Folder);
    return node;
}

// Walks the parsed document with a stack of its own: it can be nested 100,000 deep.
BookmarkTree treeFromJson(const Json& document)
{
    struct Open {
        const Json* children;
        std::size_t next;
        std::size_t folder;
    };
    BookmarkTree tree;
    tree.nodes().front() = nodeFromObject(document);
    EXPECT_EQ(tree.root().kind, Kind::Folder);
    std::vector<Open> open{{&document.at("children"), 0, BookmarkTree::Root}};
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == top.children->size()) {
            open.pop_back();
            continue;
        }
        const Json& child = (*top.children)[top.next++];
        const std::size_t index = tree.add(top.folder, nodeFromObject(child));
        if (tree[index].kind == Kind::Folder)
            open.push_back({&child.at("children"), 0, index});
    }
    return tree;
}

BookmarkTree parsedExport(const BookmarkTree& tree, ExportOptions options = {})
{
    return treeFromJson(Json::parse(writeExport(tree, ExportFormat::Json, options)));
}

BookmarkTree fullyDescribedTree()
{
    BookmarkTree tree;
    tree.nodes().front().title = "Bookmarks Menu";
    BookmarkNode toolbar = folderNode("Toolbar");
    toolbar.toolbar = true;
    toolbar.added = 1100000000;
    toolbar.modified = -5;
    const std::size_t bar = tree.add(BookmarkTree::Root, toolbar);
    BookmarkNode full = bookmarkNode("Full", "https://example.com/full");
    full.added = 1682942400;
    full.modified = 1523996194943160; // as written, whatever unit it is in
    full.visited = 0;
    full.tags = {"a", "b, c", "\"q\""};
    full.keyword = "kw";
    full.description = "line one\nline two \\ \"quoted\" \x01";
    tree.add(bar, full);
    tree.add(bar, separatorNode());
    tree.add(bar, bookmarkNode("Bare", "https://example.com/bare"));
    BookmarkNode empty = bookmarkNode("", "");
    empty.keyword = "";
    empty.description = "";
    tree.add(bar, empty);
    BookmarkNode unfiled = folderNode("Other");
    unfiled.unfiled = true;
    tree.add(BookmarkTree::Root, unfiled);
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
    for (const Row& row : rows)
        expectSameTree(parsedExport(row.tree), row.tree, row.name);
}

TEST(JsonExport, removeDatesWritesNoDateKeys)
{
    BookmarkTree tree = fullyDescribedTree();
    ExportOptions options;
    options.removeDates = true;
    const BookmarkTree parsed = parsedExport(tree, options);
    for (BookmarkNode& node : tree.nodes())
        node.added = node.modified = node.visited = std::nullopt;
    expectSameTree(parsed, tree, "dates removed");
}

TEST(JsonExport, textThatIsNotUtf8StillParses)
{
    BookmarkTree tree;
    tree.add(BookmarkTree::Root, bookmarkNode("caf\xe9 \xff", "https://example.com/\x80"));
    const BookmarkTree parsed = parsedExport(tree);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[1].title, "caf\xef\xbf\xbd \xef\xbf\xbd");
    EXPECT_EQ(parsed[1].url, "https://example.com/\xef\xbf\xbd");
}

TEST(JsonExport, aHundredThousandNestedFolders)
{
    const BookmarkTree tree = deeplyNestedTree(DeepNesting);
    expectSameTree(parsedExport(tree), tree, "deeply nested");
}

} // namespace
