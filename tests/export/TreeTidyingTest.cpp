// --prune-empty and --sort on trees built by hand: each result is compared, every field, with the
// tree expected, built by hand too.
#include "ExportTrees.h"
#include "SortOrder.h"
#include "TitleCollator.h"
#include "TreePruning.h"
#include "TreeSorting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Key = SortOrder::Key;

// A node and its depth, the root's children at 1: a tree written out in file order.
struct Placed {
    // Must be at least 1, and at most one more than the number of folders open at that point.
    // treeOf uses it as the length of its list of open folders, whose last entry becomes the
    // parent.
    std::size_t depth;
    BookmarkNode node;
};

// Keeps the path of open folders from the root down, so that the parent of a node at depth d is
// entry d - 1. The nodes have to come in file order, a folder before what it holds.
BookmarkTree treeOf(const std::vector<Placed>& nodes)
{
    BookmarkTree tree;
    tree.root().title = "Bookmarks";
    std::vector<std::size_t> folders{BookmarkTree::Root};
    for (const Placed& placed : nodes) {
        // Closes the folders that ended before this node. After a folder A at depth 1 and a folder
        // B at depth 2 the list holds root, A and B; a node at depth 1 cuts it back to the root
        // alone.
        folders.resize(placed.depth);
        const std::size_t index = tree.add(folders.back(), placed.node);
        // Only folders join the path, so a node one deeper than a bookmark has no parent here.
        if (placed.node.kind == BookmarkNode::Kind::Folder)
            folders.push_back(index);
    }
    return tree;
}

// Takes the node by value and returns it, so that calls can be nested, as in
// withVisited(withAdded(...)), and the caller's node stays as it was.
BookmarkNode withAdded(BookmarkNode node, std::int64_t added)
{
    node.added = added;
    return node;
}

BookmarkNode withVisited(BookmarkNode node, std::int64_t visited)
{
    node.visited = visited;
    return node;
}

// Sets both flags, so a false clears a flag the node came with.
BookmarkNode marked(BookmarkNode node, bool toolbar, bool unfiled)
{
    node.toolbar = toolbar;
    node.unfiled = unfiled;
    return node;
}

// The title is repeated in the URL, so two bookmarks with different titles differ in two fields.
// Rows that need equal titles use bookmarkNode and give the URLs themselves.
BookmarkNode bookmark(std::string title)
{
    // Built before the title is moved from; after the move the title's content could no longer be
    // relied on.
    std::string url = "https://example.com/" + title;
    return bookmarkNode(std::move(title), std::move(url));
}

// The root's children, and the order expected of them as their places in the file.
struct SortRow {
    const char* name;
    std::vector<BookmarkNode> children;
    SortOrder order;
    // Entry p is the index in children of the node that should end up at place p. With children b,
    // a the sorted order is {1, 0}.
    std::vector<std::size_t> expected;
    // The default lets a row leave the locale out. The empty name is also what userLocale gives
    // when no variable is set.
    const char* locale = "";
};

// Builds the input and the expected tree from the same nodes, so that the two can differ in
// nothing but the order.
BookmarkTree flatTree(const std::vector<BookmarkNode>& children, const std::vector<std::size_t>& order)
{
    std::vector<Placed> placed;
    for (const std::size_t i : order)
        placed.push_back({1, children[i]});
    return treeOf(placed);
}

// The identity order 0, 1, 2 and so on: flatTree then leaves the children as the row lists them.
std::vector<std::size_t> fileOrder(std::size_t count)
{
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    return order;
}

void expectSortRows(const std::vector<SortRow>& rows)
{
    for (const SortRow& row : rows) {
        const BookmarkTree tree = flatTree(row.children, fileOrder(row.children.size()));
        const BookmarkTree sorted = TreeSorting(row.order, row.locale).sorted(tree);
        // EXPECT and not ASSERT, so that one failing row does not hide those after it; the row's
        // name tells which one failed.
        EXPECT_EQ(sorted, flatTree(row.children, row.expected)) << row.name;
    }
}

TEST(TreeSorting, TitlesFollowTheCollation)
{
    const SortOrder title{Key::Title};
    // Read through the indices, the first row expects Emile, Émile, Eva, Zoe: the accent decides
    // only between titles otherwise alike. The third expects 9 things, 10 things, Part 1, Part 2,
    // Part 10, so digits come before letters and 2 before 10. In the case row, apple comes just
    // before Apple, and both before banana.
    expectSortRows({
        {"collation: an accent sorts with its letter",
         {bookmark("Zoe"), bookmark("Émile"), bookmark("Emile"), bookmark("Eva")},
         title,
         {2, 1, 3, 0}},
        {"collation: case does not split the list",
         {bookmark("banana"), bookmark("Apple"), bookmark("Cherry"), bookmark("apple")},
         title,
         {3, 1, 0, 2}},
        {"collation: numbers inside titles by their value",
         {bookmark("Part 10"), bookmark("Part 2"), bookmark("Part 1"), bookmark("10 things"),
          bookmark("9 things")},
         title,
         {4, 3, 2, 1, 0}},
        {"collation: Latin, then Greek, then Japanese",
         {bookmark("日本"), bookmark("Ωmega"), bookmark("あさひ"), bookmark("abc")},
         title,
         {3, 1, 2, 0}},
        {"collation: kana before Han, Han in its radical order",
         {bookmark("中"), bookmark("一"), bookmark("カメラ"), bookmark("あさひ")},
         title,
         {3, 2, 1, 0}},
        {"edge: empty titles last, in file order",
         {bookmarkNode("", "https://example.com/1"), bookmark("b"), bookmarkNode("", "https://example.com/2"),
          bookmark("a")},
         title,
         {3, 1, 0, 2}},
        {"stability: equal titles keep their file order",
         {bookmarkNode("Same", "https://example.com/1"), bookmark("Other"),
          bookmarkNode("Same", "https://example.com/2")},
         title,
         {1, 0, 2}},
        {"locale: Swedish puts Ä after Z",
         {bookmark("Zebra"), bookmark("Äpple"), bookmark("Apple")},
         title,
         {2, 0, 1},
         "sv_SE.UTF-8"},
        {"locale: the root collation puts Ä with A",
         {bookmark("Zebra"), bookmark("Äpple"), bookmark("Apple")},
         title,
         {2, 1, 0},
         "C"},
        {"robustness: malformed UTF-8 sorts without harm",
         {bookmark("b"), bookmark("\xff\xfe"), bookmark("a")},
         title,
         {2, 0, 1}},
    });
}

TEST(TreeSorting, UrlsAndDates)
{
    // In the first row the two a.example URLs tie in scheme and host once case is ignored, so the
    // path decides: "/" comes before "/x", which gives {2, 1, 0}. In the added row -1 is a date
    // like others and sorts before 5; only the bookmark with no date at all goes last.
    expectSortRows({
        {"url: the scheme and host without case",
         {bookmarkNode("1", "https://B.example/"), bookmarkNode("2", "https://a.example/x"),
          bookmarkNode("3", "HTTPS://A.EXAMPLE/")},
         {Key::Url},
         {2, 1, 0}},
        {"url: the path keeps its case",
         {bookmarkNode("1", "https://a.example/b"), bookmarkNode("2", "https://a.example/B")},
         {Key::Url},
         {1, 0}},
        {"url: no URL, as folders have, last in file order",
         {folderNode("F"), bookmarkNode("1", "https://b.example/"), bookmarkNode("none", ""),
          bookmarkNode("2", "https://a.example/")},
         {Key::Url},
         {3, 1, 0, 2}},
        {"added: oldest first, equal dates in file order, missing last",
         {withAdded(bookmark("b"), 5), withAdded(bookmark("a"), 5), withAdded(bookmark("c"), -1),
          bookmark("d")},
         {Key::Added},
         {2, 0, 1, 3}},
        {"visited: least recently visited first, never visited last",
         {bookmark("never"), withVisited(bookmark("late"), 9), withVisited(bookmark("early"), 3)},
         {Key::Visited},
         {2, 1, 0}},
    });
}

TEST(TreeSorting, SeparatorsStayAndFoldersMayComeFirst)
{
    // Separators are equal to one another, so the rows can tell only that a separator stands in
    // the right place, not which one it is.
    const BookmarkNode separator = separatorNode();
    // A separator keeps its index and the nodes between two of them are sorted on their own: C, A,
    // separator, D, B becomes A, C, separator, B, D. With folders first, b, Z, a, A before the
    // separator becomes A, Z, a, b, the folders in order among themselves and then the bookmarks.
    expectSortRows({
        {"separators: each section sorted apart",
         {bookmark("C"), bookmark("A"), separator, bookmark("D"), bookmark("B")},
         {Key::Title},
         {1, 0, 2, 4, 3}},
        {"separators: at both ends and side by side",
         {separator, bookmark("B"), bookmark("A"), separator, separator, bookmark("D"), bookmark("C"),
          separator},
         {Key::Title},
         {0, 2, 1, 3, 4, 6, 5, 7}},
        {"folders-first: the folders of each section first, each kind in order",
         {bookmark("b"), folderNode("Z"), bookmark("a"), folderNode("A"), separator, bookmark("y"),
          folderNode("X")},
         {Key::Title, true},
         {3, 1, 2, 0, 4, 6, 5}},
        {"folders-first off: folders sort among the bookmarks",
         {bookmark("b"), folderNode("A"), bookmark("a")},
         {Key::Title},
         {2, 1, 0}},
        {"folders-first: folders by their dates too",
         {withAdded(bookmark("b"), 1), withAdded(folderNode("late"), 9), withAdded(folderNode("early"), 2)},
         {Key::Added, true},
         {2, 1, 0}},
    });
}

// Each folder is sorted inside, the subtree of a folder moves with it, and every field is kept.
TEST(TreeSorting, EveryFolderIsSortedAndEachSubtreeMovesWhole)
{
    // Given a value in its dates, tags, keyword, description and both icon fields, so that a sort
    // which rebuilt nodes and lost one of them would fail the comparison.
    BookmarkNode full = withVisited(withAdded(bookmark("full"), 7), 8);
    full.modified = 9;
    full.tags = {"x", "y"};
    full.keyword = "k";
    full.description = "about it";
    full.icon = "data:image/png;base64,AAAA";
    full.iconUri = "https://example.com/favicon.ico";
    // This folder moves from first place to last, and its toolbar and folded flags have to come
    // along.
    BookmarkNode toolbar = marked(folderNode("Zed"), true, false);
    toolbar.folded = true;
    // The top level Zed, m, Alpha becomes Alpha, m, Zed. Inside Alpha, Inner and c change places,
    // and inside Inner z and y do, so sorting is needed at three depths, while Zed's own children
    // are already in order.
    const BookmarkTree tree = treeOf({
        {1, toolbar},
        {2, bookmark("b")},
        {2, full},
        {1, bookmark("m")},
        {1, folderNode("Alpha")},
        {2, folderNode("Inner")},
        {3, bookmark("z")},
        {3, bookmark("y")},
        {2, bookmark("c")},
    });
    const BookmarkTree expected = treeOf({
        {1, folderNode("Alpha")},
        {2, bookmark("c")},
        {2, folderNode("Inner")},
        {3, bookmark("y")},
        {3, bookmark("z")},
        {1, bookmark("m")},
        {1, toolbar},
        {2, bookmark("b")},
        {2, full},
    });
    const BookmarkTree sorted = TreeSorting({Key::Title}, "").sorted(tree);
    EXPECT_EQ(sorted, expected) << "sorted";
}

TEST(TreeSorting, FoldersNestedAHundredThousandDeep)
{
    // By URL, the top bookmark comes before the folder, which has none.
    const BookmarkTree tree = deeplyNestedTree(DeepNesting);
    // Built in the sorted order: children stand in the order they are added, so top goes in before
    // the first folder of the chain.
    BookmarkTree expected;
    expected.root().title = "Deep";
    expected.add(BookmarkTree::Root, bookmarkNode("top", "https://example.com/top"));
    std::size_t folder = BookmarkTree::Root;
    // Each pass adds a folder inside the one before, which leaves the index of the innermost
    // folder for the bottom bookmark.
    for (std::size_t level = 0; level < DeepNesting; ++level)
        folder = expected.add(folder, folderNode("f"));
    expected.add(folder, bookmarkNode("bottom", "https://example.com/bottom"));
    // Compared inside EXPECT_TRUE, so a failure prints the expression; EXPECT_EQ would set out to
    // print both of these huge trees.
    EXPECT_TRUE(TreeSorting({Key::Url}, "").sorted(tree) == expected);
}

TEST(TreeSorting, OrderNames)
{
    struct Row {
        const char* name;
        const char* text;
        // No value means that the text has to be refused. Comparing optionals checks the refusal
        // and the parsed order in one expectation.
        std::optional<SortOrder> order;
    };
    const Row rows[] = {
        {"nominal: a key", "url", SortOrder{Key::Url}},
        {"nominal: a key with folders first", "visited,folders-first", SortOrder{Key::Visited, true}},
        {"error: an unknown key", "size", std::nullopt},
        {"error: a key in capitals", "Title", std::nullopt},
        {"error: an unknown modifier", "title,backwards", std::nullopt},
        {"error: an empty modifier", "title,", std::nullopt},
        {"error: the modifier twice", "title,folders-first,folders-first", std::nullopt},
        {"error: the modifier alone", "folders-first", std::nullopt},
        {"error: empty", "", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sortOrderNamed(row.text), row.order) << row.name;
}

// The locale a desktop user has set, as the C library chooses it.
TEST(TreeSorting, UserLocaleIsTheOneTheCLibraryWouldUse)
{
    // A null pointer stands for a variable that is not set, and "" for one that is set but empty.
    // The third row needs the difference, as both have to lead on to the next variable.
    struct Row {
        const char* name;
        const char* all;
        const char* collate;
        const char* lang;
        std::string locale;
    };
    const Row rows[] = {
        {"LC_ALL first", "sv_SE.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "sv_SE.UTF-8"},
        {"then LC_COLLATE", nullptr, "de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"},
        {"an empty one is not set", "", "", "fr_FR.UTF-8", "fr_FR.UTF-8"},
        {"none: the root", nullptr, nullptr, nullptr, ""},
    };
    const char* names[] = {"LC_ALL", "LC_COLLATE", "LANG"};
    // Copies of the values, taken before the first row changes anything: the pointer getenv
    // returns may no longer be good after setenv.
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names)
        saved.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    for (const Row& row : rows) {
        const char* values[] = {row.all, row.collate, row.lang};
        for (std::size_t i = 0; i < 3; ++i)
            values[i] ? ::setenv(names[i], values[i], 1) : ::unsetenv(names[i]);
        // This must not be an ASSERT, which would return before the loop below puts the
        // environment back and leave a row's values to later tests in the same process.
        EXPECT_EQ(TitleCollator::userLocale(), row.locale) << row.name;
    }
    // A variable that was not set is removed again and not set to an empty text.
    for (std::size_t i = 0; i < 3; ++i)
        saved[i] ? ::setenv(names[i], saved[i]->c_str(), 1) : ::unsetenv(names[i]);
}

TEST(TreePruning, FoldersWithNoBookmarkAtAnyDepthGo)
{
    struct Row {
        const char* name;
        std::vector<Placed> tree;
        std::vector<Placed> expected;
        // Counts folders only. A folder with two separators gives 1, although three nodes
        // disappear, and the separators and folder E inside S give 2.
        std::size_t removed;
    };
    const BookmarkNode separator = separatorNode();
    // In the row with the deep bookmark, y at depth 4 keeps C, B and A, and with them the
    // separators directly inside A and B. E has no bookmark below it and is the one folder
    // counted.
    const Row rows[] = {
        {"nested empty folders go",
         {{1, folderNode("A")}, {2, folderNode("B")}, {3, folderNode("C")}, {1, bookmark("x")}},
         {{1, bookmark("x")}},
         3},
        {"a folder of separators only goes with its separators",
         {{1, folderNode("S")}, {2, separator}, {2, separator}, {1, bookmark("x")}},
         {{1, bookmark("x")}},
         1},
        {"separators and empty folders inside go",
         {{1, folderNode("S")}, {2, separator}, {2, folderNode("E")}, {3, separator}},
         {},
         2},
        {"a bookmark deep inside keeps its folders and their separators",
         {{1, folderNode("A")},
          {2, folderNode("E")},
          {2, folderNode("B")},
          {3, separator},
          {3, folderNode("C")},
          {4, bookmark("y")},
          {2, separator}},
         {{1, folderNode("A")},
          {2, folderNode("B")},
          {3, separator},
          {3, folderNode("C")},
          {4, bookmark("y")},
          {2, separator}},
         1},
        {"empty toolbar and unfiled folders go like any other",
         {{1, marked(folderNode("Toolbar"), true, false)},
          {1, marked(folderNode("Other"), false, true)},
          {1, bookmark("x")}},
         {{1, bookmark("x")}},
         2},
        {"a toolbar with a bookmark stays",
         {{1, marked(folderNode("Toolbar"), true, false)}, {2, bookmark("x")}},
         {{1, marked(folderNode("Toolbar"), true, false)}, {2, bookmark("x")}},
         0},
        {"a bookmark with no URL is a bookmark",
         {{1, folderNode("A")}, {2, bookmarkNode("no address", "")}},
         {{1, folderNode("A")}, {2, bookmarkNode("no address", "")}},
         0},
        {"the root stays with its own separators",
         {{1, folderNode("E")}, {1, separator}},
         {{1, separator}},
         1},
    };
    for (const Row& row : rows) {
        BookmarkTree tree = treeOf(row.tree);
        // This call changes the tree in place, so the two expectations below read what pruning has
        // left and have to follow it.
        EXPECT_EQ(pruneEmptyFolders(tree), row.removed) << row.name;
        EXPECT_EQ(tree, treeOf(row.expected)) << row.name;
        EXPECT_EQ(tree.root().title, "Bookmarks") << row.name;
    }
}

TEST(TreePruning, FoldersNestedAHundredThousandDeep)
{
    BookmarkTree full = deeplyNestedTree(DeepNesting);
    // Copied before the call, which works on the tree itself and would leave nothing to compare
    // with.
    const BookmarkTree unchanged = full;
    // The bookmark at the bottom keeps the whole chain, so nothing may be removed.
    EXPECT_EQ(pruneEmptyFolders(full), 0u);
    EXPECT_TRUE(full == unchanged);

    // The same chain with no bookmark at its bottom. The only bookmark sits beside it under the
    // root, so each of the DeepNesting folders has to go.
    BookmarkTree empty;
    std::size_t folder = BookmarkTree::Root;
    for (std::size_t level = 0; level < DeepNesting; ++level)
        folder = empty.add(folder, folderNode("f"));
    empty.add(BookmarkTree::Root, bookmarkNode("top", "https://example.com/top"));
    EXPECT_EQ(pruneEmptyFolders(empty), DeepNesting);
    BookmarkTree expected;
    expected.add(BookmarkTree::Root, bookmarkNode("top", "https://example.com/top"));
    EXPECT_TRUE(empty == expected);
}

} // namespace
