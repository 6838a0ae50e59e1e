// Folder paths, keeping one folder, dropping duplicate URLs and counting what a tree holds.
#include "TreeEdits.h"
#include "ExportTrees.h"

#include <gtest/gtest.h>

namespace {

using Kind = BookmarkNode::Kind;

// Bookmarks
//   Toolbar            1
//     News             2
//       paper          3
//     a/b              4
//       slashed        5
//     ---              6
//     search           7
//   (untitled)         8
//     Inner\           9
//       backslashed    10
//   top                11
//   Toolbar            12  (a second folder of the same path)
//     second           13
BookmarkTree sampleTree()
{
    // The order of the add calls gives the numbers listed above, and the tables below refer to
    // nodes by them, so a node put in the middle shifts the rows that follow it. In a nested call
    // the inner add creates the folder and returns its index, which is then the bookmark's parent.
    BookmarkTree tree;
    tree.root().title = "Bookmarks";
    const std::size_t toolbar = tree.add(BookmarkTree::Root, folderNode("Toolbar"));
    tree.add(tree.add(toolbar, folderNode("News")), bookmarkNode("paper", "https://news.example/"));
    tree.add(tree.add(toolbar, folderNode("a/b")), bookmarkNode("slashed", "https://example.com/slash"));
    tree.add(toolbar, separatorNode());
    tree.add(toolbar, bookmarkNode("search", "https://search.example/"));
    const std::size_t untitled = tree.add(BookmarkTree::Root, folderNode(""));
    tree.add(tree.add(untitled, folderNode("Inner\\")),
             bookmarkNode("backslashed", "https://example.com/bs"));
    tree.add(BookmarkTree::Root, bookmarkNode("top", "https://example.com/top"));
    tree.add(tree.add(BookmarkTree::Root, folderNode("Toolbar")),
             bookmarkNode("second", "https://example.com/2"));
    return tree;
}

// A path joins the folder titles from below the root with slashes, so the root's own title,
// Bookmarks, is in none of them. A folder's path ends in its own title, while a bookmark or
// separator has the path of the folder it is in.
TEST(TreeEdits, folderPathOfEachNode)
{
    struct Row {
        const char* name;
        std::size_t node;
        std::string path;
    };
    const Row rows[] = {
        {"nominal: the root is the empty path", 0, ""},
        {"nominal: a top folder is its title", 1, "Toolbar"},
        {"nominal: a folder inside a folder", 2, "Toolbar/News"},
        {"nominal: a bookmark is in its folder's path", 3, "Toolbar/News"},
        {"robustness: a slash inside a title is escaped", 5, "Toolbar/a\\/b"},
        {"nominal: a separator is in its folder's path", 6, "Toolbar"},
        {"edge: an untitled folder keeps its place", 9, "/Inner\\\\"},
        {"robustness: a backslash inside a title is escaped", 10, "/Inner\\\\"},
        {"nominal: a bookmark in the root", 11, ""},
    };
    const BookmarkTree tree = sampleTree();
    for (const Row& row : rows)
        EXPECT_EQ(folderPath(tree, row.node), row.path) << row.name;
}

TEST(TreeEdits, selectFolderKeepsTheSubtreeOfTheFolder)
{
    struct Row {
        const char* name;
        std::string path;
        std::optional<std::size_t> folder; // the folder of sampleTree expected as the new root
    };
    // Paths are read by the same rules as folderPath writes them. Toolbar/a/b therefore asks for a
    // folder b inside a folder a, and Toolbar/ for an untitled folder inside Toolbar; the tree has
    // neither. Toolbar alone is left to the next test, because two folders share that path.
    const Row rows[] = {
        {"nominal: a nested folder", "Toolbar/News", 2},
        {"robustness: an escaped slash", "Toolbar/a\\/b", 4},
        {"robustness: an unescaped slash names another path", "Toolbar/a/b", std::nullopt},
        {"edge: under an untitled folder", "/Inner\\\\", 9},
        {"edge: the empty path is the whole tree", "", 0},
        {"error: no such folder", "Missing", std::nullopt},
        {"error: a bookmark's title is no folder", "Toolbar/search", std::nullopt},
        {"error: a trailing slash", "Toolbar/", std::nullopt},
    };
    const BookmarkTree tree = sampleTree();
    for (const Row& row : rows) {
        const std::optional<BookmarkTree> selected = selectFolder(tree, row.path);
        // Ends the test on a mismatch, since the code below dereferences both optionals.
        ASSERT_EQ(selected.has_value(), row.folder.has_value()) << row.name;
        if (!selected)
            continue;
        // The subtree exactly, renumbered from its own root.
        const std::size_t top = *row.folder;
        // Built from the source nodes by shifting indexes and depths. For Toolbar/News, top is 2
        // and the subtree ends before 4: node 2 becomes the root, and node 3, the bookmark paper,
        // gets parent 2 - 2 = 0 and depth 3 - 2 = 1.
        BookmarkTree expected;
        const std::vector<BookmarkNode> nodes = tree.nodes();
        // A subtree is an unbroken run of nodes with its folder first, so a parent is in the
        // expected tree before its children are added.
        for (std::size_t i = top; i < tree.subtreeEnd(top); ++i) {
            BookmarkNode node = nodes[i];
            node.depth -= nodes[top].depth;
            // The folder's own parent lies outside the subtree, and subtracting would go below
            // zero: for News it would be 1 - 2.
            node.parent = i == top ? 0 : node.parent - top;
            if (i == top)
                expected.root() = node;
            else
                expected.add(node.parent, node);
        }
        EXPECT_EQ(*selected, expected) << row.name;
    }
}

// The expected trees are built by hand, child by child, in the order the file has them.
TEST(TreeEdits, selectFolderTakesEveryFolderOfThePathInOrder)
{
    struct Row {
        const char* name;
        BookmarkTree tree;
        std::string path;
        BookmarkTree expected;
    };
    std::vector<Row> rows;
    {
        // Nodes 1 and 12 are both called Toolbar. The result has one root of that title, holding
        // the children of node 1 and then those of node 12, so second comes last.
        BookmarkTree expected;
        expected.root() = folderNode("Toolbar");
        expected.add(expected.add(BookmarkTree::Root, folderNode("News")),
                     bookmarkNode("paper", "https://news.example/"));
        expected.add(expected.add(BookmarkTree::Root, folderNode("a/b")),
                     bookmarkNode("slashed", "https://example.com/slash"));
        expected.add(BookmarkTree::Root, separatorNode());
        expected.add(BookmarkTree::Root, bookmarkNode("search", "https://search.example/"));
        expected.add(BookmarkTree::Root, bookmarkNode("second", "https://example.com/2"));
        rows.push_back({"nominal: two sibling top folders, the first's content first", sampleTree(),
                        "Toolbar", std::move(expected)});
    }
    {
        // Makes two folders A, each with a B that holds a C. The two B folders become one root,
        // but the C folders inside stay apart although their titles match: only the folders the
        // path names are joined. The bookmark beside B belongs to A and must not show up.
        BookmarkTree tree;
        for (const char* name : {"one", "two"}) {
            const std::size_t a = tree.add(BookmarkTree::Root, folderNode("A"));
            const std::size_t b = tree.add(a, folderNode("B"));
            tree.add(tree.add(b, folderNode("C")),
                     bookmarkNode(name, "https://example.com/" + std::string(name)));
            tree.add(a, bookmarkNode("beside B", "https://example.com/beside"));
        }
        BookmarkTree expected;
        expected.root() = folderNode("B");
        expected.add(expected.add(BookmarkTree::Root, folderNode("C")),
                     bookmarkNode("one", "https://example.com/one"));
        expected.add(expected.add(BookmarkTree::Root, folderNode("C")),
                     bookmarkNode("two", "https://example.com/two"));
        rows.push_back({"nominal: the same path under two different folders", std::move(tree), "A/B",
                        std::move(expected)});
    }
    {
        // The empty path means the whole tree, yet the untitled folder's path is empty as well.
        // Taking both would bring in the bookmark inside a second time, so the expected result is
        // the tree unchanged.
        BookmarkTree tree;
        tree.root().title = "Root";
        tree.add(tree.add(BookmarkTree::Root, folderNode("")),
                 bookmarkNode("inside", "https://example.com/in"));
        tree.add(BookmarkTree::Root, bookmarkNode("top", "https://example.com/top"));
        // The copy has to be made before the tree is moved into the row.
        BookmarkTree expected = tree;
        rows.push_back({"edge: the untitled top folder the root holds comes once", std::move(tree), "",
                        std::move(expected)});
    }
    for (const Row& row : rows) {
        const std::optional<BookmarkTree> selected = selectFolder(row.tree, row.path);
        ASSERT_TRUE(selected) << row.name;
        EXPECT_EQ(*selected, row.expected) << row.name;
    }
}

// Two bookmarks repeat an earlier URL; the ones with no URL repeat nothing.
BookmarkTree treeWithDuplicates()
{
    // The repeats cross folder borders: again sits in B while the first use of its URL is in A,
    // and other again is in the root. The upper-case URL differs from the first only in its
    // letters' case and counts as another URL, because URLs are compared as written.
    BookmarkTree tree;
    const std::size_t a = tree.add(BookmarkTree::Root, folderNode("A"));
    tree.add(a, bookmarkNode("first", "https://example.com/1"));
    tree.add(a, bookmarkNode("no URL", ""));
    const std::size_t b = tree.add(a, folderNode("B"));
    tree.add(b, bookmarkNode("again", "https://example.com/1"));
    tree.add(b, bookmarkNode("other", "https://example.com/2"));
    tree.add(a, bookmarkNode("no URL either", ""));
    tree.add(a, bookmarkNode("written differently", "HTTPS://EXAMPLE.COM/1"));
    tree.add(BookmarkTree::Root, separatorNode());
    tree.add(BookmarkTree::Root, bookmarkNode("other again", "https://example.com/2"));
    tree.add(BookmarkTree::Root, bookmarkNode("last", "https://example.com/3"));
    return tree;
}

TEST(TreeEdits, removeDuplicateUrlsKeepsTheFirstOfEach)
{
    // Only again and other again are gone. Folder B stays with the one bookmark left in it, and
    // both bookmarks with no URL stay too.
    BookmarkTree expected;
    const std::size_t a = expected.add(BookmarkTree::Root, folderNode("A"));
    expected.add(a, bookmarkNode("first", "https://example.com/1"));
    expected.add(a, bookmarkNode("no URL", ""));
    expected.add(expected.add(a, folderNode("B")), bookmarkNode("other", "https://example.com/2"));
    expected.add(a, bookmarkNode("no URL either", ""));
    expected.add(a, bookmarkNode("written differently", "HTTPS://EXAMPLE.COM/1"));
    expected.add(BookmarkTree::Root, separatorNode());
    expected.add(BookmarkTree::Root, bookmarkNode("last", "https://example.com/3"));

    BookmarkTree tree = treeWithDuplicates();
    EXPECT_EQ(removeDuplicateUrls(tree), 2u);
    // Equality also needs the nodes that remain to be renumbered: with the two removed, last moves
    // from index 11 to 9.
    EXPECT_EQ(tree, expected) << "duplicates removed";
    EXPECT_EQ(removeDuplicateUrls(tree), 0u) << "a second pass finds nothing";
}

TEST(TreeEdits, countBookmarksAndDescribeStats)
{
    struct Row {
        const char* name;
        BookmarkTree tree;
        std::string description;
    };
    // The root is not counted as a folder, which is why the empty tree has none and sampleTree has
    // six, the two called Toolbar counted separately. A repeated URL still counts as a bookmark:
    // the second tree has eight, two of them duplicates.
    const Row rows[] = {
        {"nominal: nested folders and a separator", sampleTree(),
         "6 bookmarks in 6 folders, 1 separators, 0 duplicate URLs"},
        {"nominal: repeated URLs counted after their first", treeWithDuplicates(),
         "8 bookmarks in 2 folders, 1 separators, 2 duplicate URLs"},
        {"edge: an empty tree", BookmarkTree(), "0 bookmarks in 0 folders, 0 separators, 0 duplicate URLs"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(describeStats(countBookmarks(row.tree)), row.description) << row.name;
}

TEST(TreeEdits, aHundredThousandNestedFolders)
{
    BookmarkTree tree = deeplyNestedTree(DeepNesting);
    // The root is node 0 and the nested folders are nodes 1 to DeepNesting, so the bottom bookmark
    // comes right after them.
    const std::size_t bottom = DeepNesting + 1;
    // Each title is one letter, with a slash between each two: three folders would give f/f/f,
    // which is 2 * 3 - 1 = 5 characters.
    EXPECT_EQ(folderPath(tree, bottom).size(), 2 * DeepNesting - 1);

    // Each level holds one folder, so this path fits a single one although all the titles are the
    // same.
    const std::string halfWay = folderPath(tree, DeepNesting / 2);
    const std::optional<BookmarkTree> selected = selectFolder(tree, halfWay);
    ASSERT_TRUE(selected);
    // With a nesting of 10 it would be folder 5: folders 5 to 10 are six nodes and the bookmark
    // makes seven, 5 + 1 + 1. The other bookmark, outside the nested folders, is not taken.
    EXPECT_EQ(selected->size(), DeepNesting / 2 + 1 + 1); // that folder, those below it, the bottom bookmark
    // Depths count from the new root: with a nesting of 10, the bookmark's depth goes from 11 to
    // 11 - 5 = 6.
    EXPECT_EQ(selected->nodes().back().depth, DeepNesting / 2 + 1);

    EXPECT_EQ(describeStats(countBookmarks(tree)),
              "2 bookmarks in " + std::to_string(DeepNesting) + " folders, 0 separators, 0 duplicate URLs");
    // Added last, so the bookmark at the bottom is the first with this URL and the new one is the
    // duplicate.
    tree.add(BookmarkTree::Root, bookmarkNode("bottom again", "https://example.com/bottom"));
    EXPECT_EQ(removeDuplicateUrls(tree), 1u);
}

} // namespace
