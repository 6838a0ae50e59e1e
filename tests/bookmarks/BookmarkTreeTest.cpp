// A tree keeps its titles and URLs in storage of its own: copies and moves must leave every tree
// readable after the one it came from is gone (the sanitized build checks the memory).
#include "BookmarkReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view File =
    "<H1>Root title</H1><DL><p>"
    "<DT><A HREF=\"https://example.org/a-long-enough-url\">A title longer than a "
    "small string</A></DL>";

void expectReadable(const BookmarkTree& tree)
{
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(std::string_view(tree.root().title), "Root title");
    const std::vector<BookmarkNode> nodes = tree.nodes();
    EXPECT_EQ(std::string_view(nodes[1].title), "A title longer than a small string");
    EXPECT_EQ(std::string_view(nodes[1].url), "https://example.org/a-long-enough-url");
}

TEST(BookmarkTree, CopiesAndMovesOutliveTheirSource)
{
    struct Row {
        const char* name;
        BookmarkTree (*outlive)(std::unique_ptr<BookmarkTree> source);
    };
    const Row rows[] = {
        {"copy", [](std::unique_ptr<BookmarkTree> source) { return BookmarkTree(*source); }},
        {"copy assignment",
         [](std::unique_ptr<BookmarkTree> source) {
             BookmarkTree target = readBookmarks("<DT><A HREF=other>other</A>");
             target = *source;
             return target;
         }},
        {"move", [](std::unique_ptr<BookmarkTree> source) { return BookmarkTree(std::move(*source)); }},
        {"move assignment",
         [](std::unique_ptr<BookmarkTree> source) {
             BookmarkTree target = readBookmarks("<DT><A HREF=other>other</A>");
             target = std::move(*source);
             return target;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BookmarkTree tree = row.outlive(std::make_unique<BookmarkTree>(readBookmarks(File)));
        expectReadable(tree);
        // Nodes added after the copy or move go to the tree's own storage as well.
        tree.add(BookmarkTree::Root, BookmarkNode{.title = "A second title longer than a small string"});
        EXPECT_EQ(std::string_view(tree.nodes().back().title), "A second title longer than a small string");
    }
}

// Every field a node can have comes back as it was added, with the fields left empty around it.
TEST(BookmarkTree, KeepsEveryFieldOfANode)
{
    const BookmarkNode full{.kind = BookmarkNode::Kind::Folder,
                            .title = "Folder",
                            .url = "https://a.example/",
                            .added = -86400,
                            .modified = 0,
                            .visited = 4102444800,
                            .tags = {"one", "two"},
                            .keyword = "kw",
                            .description = "",
                            .icon = "data:image/png;base64,AAAA",
                            .iconUri = "https://a.example/favicon.ico",
                            .toolbar = true,
                            .unfiled = true,
                            .folded = true};
    BookmarkTree tree;
    tree.add(BookmarkTree::Root, BookmarkNode{.title = "before"});
    const std::size_t folder = tree.add(BookmarkTree::Root, full);
    tree.add(folder, BookmarkNode{});
    const std::vector<BookmarkNode> nodes = tree.nodes();
    ASSERT_EQ(nodes.size(), 4u);
    BookmarkNode expected = full;
    expected.parent = BookmarkTree::Root;
    expected.depth = 1;
    EXPECT_EQ(nodes[2], expected);
    EXPECT_EQ(nodes[3], (BookmarkNode{.parent = folder, .depth = 2}));
}

} // namespace
