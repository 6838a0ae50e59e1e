// The Markdown export read back with cmark: every link's destination is the bookmark's URL and
// its text the title, every entry in file order in the list of its folder.
#include "ExportTrees.h"
#include "ExportWriters.h"
#include "MarkdownReadBack.h"
#include "OneLineText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Kind = BookmarkNode::Kind;

// Takes a tree through writeExport with default options and straight on through readMarkdown, so
// the tests compare parsed items and not raw Markdown. A change of escaping that cmark reads the
// same way leaves them passing.
std::vector<MarkdownItem> exported(const BookmarkTree& tree)
{
    return readMarkdown(writeExport(tree, ExportFormat::Markdown, {}));
}

// Both sides start from the same hostile tree: one goes through the writer and cmark, the other is
// built by expectedMarkdown from the nodes alone.
TEST(MarkdownExport, hostileTitlesAndUrlsSurviveCmark)
{
    const BookmarkTree tree = hostileTree();
    const std::vector<MarkdownItem> items = exported(tree);
    const std::vector<MarkdownItem> expected = expectedMarkdown(tree);
    // The sizes must agree before the loop, which indexes expected by positions of items.
    // Comparing one by one names the first entry that went wrong.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i], expected[i]) << "item " << i;
}

TEST(MarkdownExport, listsNestAsDeepAsTheFolders)
{
    struct Row {
        const char* name;
        std::string rootTitle;
        std::size_t depth;
    };
    // expectedMarkdown caps levels at MaxIndentLevels + 1, so the row with that depth is the last
    // whose folders each have a level of their own.
    const Row rows[] = {
        {"nominal: titled root, one folder", "Bookmarks", 1},
        {"nominal: folders seven deep, past the six levels of headings", "Bookmarks", 7},
        {"edge: the deepest list", "Bookmarks", MaxIndentLevels + 1},
        {"edge: deeper folders stay in the deepest list", "Bookmarks", 40},
        {"edge: untitled root writes no heading", "", 3},
    };
    for (const Row& row : rows) {
        BookmarkTree tree;
        tree.root().title = row.rootTitle;
        std::size_t folder = BookmarkTree::Root;
        // Each pass hangs the new folder under the previous one, then gives it a bookmark. Depth 3
        // yields folder 1, link 2, folder 2, link 3, folder 3, link 4 as levels, so each link
        // comes before the next deeper folder.
        for (std::size_t level = 1; level <= row.depth; ++level) {
            folder = tree.add(folder, folderNode("level " + std::to_string(level)));
            tree.add(folder, bookmarkNode("in " + std::to_string(level),
                                          "https://example.com/" + std::to_string(level)));
        }
        EXPECT_EQ(exported(tree), expectedMarkdown(tree)) << row.name;
    }
}

TEST(MarkdownExport, bookmarksStayUnderTheirOwnFolder)
{
    struct Row {
        const char* name;
        BookmarkTree tree;
    };
    std::vector<Row> rows;
    {
        // The levels go 1, 2, 3, then back to 2 and 1. A writer that fails to close the inner list
        // would put "after inner" at level 3.
        BookmarkTree tree;
        const std::size_t outer = tree.add(BookmarkTree::Root, folderNode("Outer"));
        const std::size_t inner = tree.add(outer, folderNode("Inner"));
        tree.add(inner, bookmarkNode("in inner", "https://example.com/inner"));
        tree.add(outer, bookmarkNode("after inner", "https://example.com/outer"));
        tree.add(BookmarkTree::Root, bookmarkNode("at the top, last", "https://example.com/top"));
        rows.push_back({"robustness: a bookmark after a subfolder", std::move(tree)});
    }
    {
        // After the folder at level 1 everything sits at level 2, and the empty untitled folder
        // between "two" and the last separator must still read back as an item of its own.
        BookmarkTree tree;
        const std::size_t folder = tree.add(BookmarkTree::Root, folderNode("Folder"));
        tree.add(folder, bookmarkNode("one", "https://example.com/1"));
        tree.add(folder, separatorNode());
        tree.add(folder, bookmarkNode("two", "https://example.com/2"));
        tree.add(folder, folderNode("")); // an untitled, empty folder
        tree.add(folder, separatorNode());
        rows.push_back({"nominal: separators as rules, untitled folder", std::move(tree)});
    }
    {
        // As Netscape 4 writes its bookmarks: separators and bookmarks between top folders.
        BookmarkTree tree;
        tree.root().title = "Bookmarks for Joe";
        // The inner add returns the new folder's index, which serves as the parent of the
        // bookmark. The entries that follow go back to the root, at level 1.
        tree.add(tree.add(BookmarkTree::Root, folderNode("Personal Toolbar Folder")),
                 bookmarkNode("WebMail", "http://example.com/webmail"));
        tree.add(BookmarkTree::Root, separatorNode());
        tree.add(BookmarkTree::Root, bookmarkNode("Netcenter", "http://example.com/netcenter"));
        tree.add(BookmarkTree::Root, separatorNode());
        tree.add(tree.add(BookmarkTree::Root, folderNode("Business")),
                 bookmarkNode("Stocks", "http://example.com/stocks"));
        tree.add(BookmarkTree::Root, separatorNode());
        rows.push_back({"robustness: separators and a bookmark between top folders", std::move(tree)});
    }
    {
        // Covers both shapes that isUntitledFolder accepts: the outer folder's item starts with a
        // nested list, the other two hold nothing. The levels expected are 1, 2, 2, 1, 1.
        BookmarkTree tree;
        const std::size_t untitled = tree.add(BookmarkTree::Root, folderNode(""));
        tree.add(untitled, folderNode(""));
        tree.add(untitled, bookmarkNode("inside", "https://example.com/inside"));
        tree.add(BookmarkTree::Root, folderNode(""));
        tree.add(BookmarkTree::Root, bookmarkNode("after", "https://example.com/after"));
        rows.push_back({"edge: untitled folders, empty and not", std::move(tree)});
    }
    for (const Row& row : rows)
        EXPECT_EQ(exported(row.tree), expectedMarkdown(row.tree)) << row.name;
}

// The destinations are spelled out by hand because expectedMarkdown copies a node's URL unchanged
// and so can't describe what the writer trims, drops or encodes.
TEST(MarkdownExport, urlsAreWrittenAsABrowserReadsThem)
{
    struct Row {
        const char* name;
        std::string url;
        std::string destination;
    };
    // Space at the ends, line breaks and tabs vanish, while other control characters become
    // percent escapes. The explicit length of 22 is the 20 characters up to the slash plus two
    // more; without it the string would end at the NUL.
    const Row rows[] = {
        {"robustness: spaces around the URL", "  https://example.com/x  ", "https://example.com/x"},
        {"robustness: line break and tab inside", "https://exa\nmple.com/\ty\r", "https://example.com/y"},
        {"robustness: other control characters percent-encoded",
         std::string("https://example.com/\x01\x7f", 22), "https://example.com/%01%7F"},
        {"robustness: NUL percent-encoded", std::string("https://example.com/\0z", 22),
         "https://example.com/%00z"},
    };
    for (const Row& row : rows) {
        BookmarkTree tree;
        tree.add(BookmarkTree::Root, bookmarkNode("t", row.url));
        const std::vector<MarkdownItem> items = exported(tree);
        // The root has no title and so no heading, which leaves the link as the only item. The
        // assertion also guards items[0].
        ASSERT_EQ(items.size(), 1u) << row.name;
        EXPECT_EQ(items[0].url, row.destination) << row.name;
    }
}

// Expected items are written out here since expectedMarkdown would keep the raw titles. Whitespace
// controls inside a title become single spaces, those at its ends go, and a title of only \x01
// reads back as an untitled folder.
TEST(MarkdownExport, controlCharactersInTitlesKeepEachEntryOnItsLine)
{
    BookmarkTree tree;
    const std::size_t folder = tree.add(BookmarkTree::Root, folderNode("two\nlines"));
    tree.add(folder, bookmarkNode("a\nb\tc", "https://example.com/"));
    tree.add(folder, folderNode("\n\tspaced\r\n"));
    tree.add(folder, folderNode("\x01"));
    tree.add(folder, bookmarkNode("last", "https://example.com/last"));
    EXPECT_EQ(exported(tree), (std::vector<MarkdownItem>{
                                  MarkdownItem::folder(1, "two lines"),
                                  MarkdownItem::link(2, "a b c", "https://example.com/"),
                                  MarkdownItem::folder(2, "spaced"),
                                  MarkdownItem::folder(2, ""),
                                  MarkdownItem::link(2, "last", "https://example.com/last"),
                              }));
}

TEST(MarkdownExport, aHundredThousandNestedFolders)
{
    // Nearly all of these folders share the capped level, so the comparison checks mainly that
    // none is lost or reordered at this depth.
    const BookmarkTree tree = deeplyNestedTree(DeepNesting);
    const std::vector<MarkdownItem> items = exported(tree);
    ASSERT_EQ(items.size(), DeepNesting + 3); // the root's heading, the folders and two links
    EXPECT_EQ(items, expectedMarkdown(tree));
}

} // namespace
