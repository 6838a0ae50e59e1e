// Trees merged into one, and the bookmarks of one page dropped or reported: each behaviour by a
// table of small trees, and 100,000 nested folders through all of them.
#include "BookmarkTreeCursor.h"
#include "DuplicateGroups.h"
#include "NodeRows.h"
#include "TreeEdits.h"
#include "TreeMerge.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Kind = BookmarkNode::Kind;

// A tree written one node a line, two spaces a level: "F title" a folder, "T title" a toolbar
// folder, "U title" an unfiled folder, "B title|url" a bookmark, "-" a separator.
BookmarkTree treeOf(const std::string& text)
{
    BookmarkTree tree;
    tree.root().title = "Root";
    // The folders open at the current line, outermost first: open[0] is the root and open[n] the
    // folder that a line indented by 2 * n spaces goes into.
    std::vector<std::size_t> open{BookmarkTree::Root};
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos)
            continue;
        // Closes the folders that the line is no longer inside: an indent of 0 leaves just the
        // root, an indent of 4 the root and two folders. A line may go one level deeper only right
        // under an open folder; otherwise resize() would fill the gap with index 0.
        open.resize(indent / 2 + 1);
        BookmarkNode node;
        // Skips the mark and the space after it. A bare "-" is shorter than that, and substr()
        // would throw if it started past the end, so it gets an empty string.
        const std::string rest = line.size() > indent + 2 ? line.substr(indent + 2) : std::string();
        switch (line[indent]) {
        case '-':
            node.kind = Kind::Separator;
            break;
        case 'B':
            node.kind = Kind::Bookmark;
            node.title = rest.substr(0, rest.find('|'));
            // "No URL|" splits at 6 into the title "No URL" and an empty URL. Without a '|' find()
            // gives npos, and npos + 1 wraps to 0, so title and URL would both be the whole text:
            // the '|' is needed even when the URL is empty.
            node.url = rest.substr(rest.find('|') + 1);
            break;
        default:
            node.kind = Kind::Folder;
            node.title = rest;
            node.toolbar = line[indent] == 'T';
            node.unfiled = line[indent] == 'U';
        }
        const std::size_t index = tree.add(open.back(), node);
        // Bookmarks and separators are never pushed, so only a folder can become the parent of the
        // lines below it.
        if (node.kind == Kind::Folder)
            open.push_back(index);
    }
    return tree;
}

BookmarkTree merged(const std::vector<std::string>& trees)
{
    TreeMerge merge;
    // The order of the texts matters: where folders meet, the one from the earlier tree keeps its
    // place and its title.
    for (const std::string& text : trees)
        merge.add(treeOf(text));
    return merge.take();
}

struct MergeRow {
    const char* name;
    std::vector<std::string> trees;
    std::string expected; // as treeOf reads it
};

TEST(TreeMerge, FoldersOfOnePathBecomeOne)
{
    // In the nested row, X and Y already stand after the first tree. The second tree's "x" is
    // therefore appended to X after Y, although it was written before Y there, while "2" goes into
    // the existing Y. Toolbar and unfiled folders are matched by their mark, the others by their
    // path of titles.
    const MergeRow rows[] = {
        {"folders of one path merged where the first comes",
         {"F News\n  B a|https://a/\nF Work\n  B w|https://w/\n",
          "F Work\n  B w2|https://w2/\nF News\n  B n2|https://n2/\nF Extra\n"},
         "F News\n  B a|https://a/\n  B n2|https://n2/\nF Work\n  B w|https://w/\n  B w2|https://w2/\nF "
         "Extra\n"},
        {"nested folders of one path merged at every level",
         {"F X\n  F Y\n    B 1|https://1/\n", "F X\n  B x|https://x/\n  F Y\n    B 2|https://2/\n"},
         "F X\n  F Y\n    B 1|https://1/\n    B 2|https://2/\n  B x|https://x/\n"},
        {"one title under another parent is another folder",
         {"F X\n  F Y\n    B 1|https://1/\n", "F Y\n  B 2|https://2/\n"},
         "F X\n  F Y\n    B 1|https://1/\nF Y\n  B 2|https://2/\n"},
        {"folders of one path within one tree merged",
         {"F A\n  B 1|https://1/\nB r|https://r/\nF A\n  B 2|https://2/\n"},
         "F A\n  B 1|https://1/\n  B 2|https://2/\nB r|https://r/\n"},
        {"every toolbar into the first, whatever its name",
         {"T Bookmarks Toolbar\n  B 1|https://1/\n", "F Other\nT Bookmarks bar\n  B 2|https://2/\n",
          "T Favorites bar\n  -\n  B 3|https://3/\n"},
         "T Bookmarks Toolbar\n  B 1|https://1/\n  B 2|https://2/\n  -\n  B 3|https://3/\nF Other\n"},
        {"every unfiled folder into the first",
         {"U Unsorted Bookmarks\n  B 1|https://1/\n", "U Other bookmarks\n  B 2|https://2/\n"},
         "U Unsorted Bookmarks\n  B 1|https://1/\n  B 2|https://2/\n"},
        {"a toolbar named like a folder is not that folder",
         {"F Bookmarks bar\n  B 1|https://1/\n", "T Bookmarks bar\n  B 2|https://2/\n"},
         "F Bookmarks bar\n  B 1|https://1/\nT Bookmarks bar\n  B 2|https://2/\n"},
        {"a toolbar inside the toolbar stays inside it",
         {"T Bar\n  T Inner\n    B 1|https://1/\n"},
         "T Bar\n  T Inner\n    B 1|https://1/\n"},
        {"bookmarks, separators and repeats all kept in order",
         {"B a|https://a/\n-\nB a|https://a/\n", "B a|https://a/\n-\n"},
         "B a|https://a/\n-\nB a|https://a/\nB a|https://a/\n-\n"},
        {"an empty tree adds nothing", {"", "B a|https://a/\n", ""}, "B a|https://a/\n"},
    };
    for (const MergeRow& row : rows) {
        SCOPED_TRACE(row.name);
        const BookmarkTree tree = merged(row.trees);
        const BookmarkTree expected = treeOf(row.expected);
        // The rows are compared before the whole trees, so a failure in the layout shows up apart
        // from one in the remaining fields.
        EXPECT_EQ(nodeRows(tree), nodeRows(expected));
        // The toolbar and unfiled marks go with the merged folders.
        EXPECT_EQ(tree, expected);
    }
}

TEST(TreeMerge, TheFirstFolderKeepsItsTitleAndAttributes)
{
    BookmarkTree first = treeOf("T Bookmarks Toolbar\n");
    BookmarkTree second = treeOf("T Bookmarks bar\n");
    first.root().title = "First";
    second.root().title = "Second";
    TreeMerge merge;
    merge.add(std::move(first));
    merge.add(std::move(second));
    const std::vector<BookmarkNode> nodes = merge.take().nodes();
    // The root and a single toolbar: the two toolbar folders are one despite their different
    // titles.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].title, "First");
    EXPECT_EQ(nodes[1].title, "Bookmarks Toolbar");
    EXPECT_TRUE(nodes[1].toolbar);
}

BookmarkNode bookmark(std::string title, std::string url, std::vector<std::string> tags = {},
                      std::optional<std::int64_t> added = {})
{
    BookmarkNode node;
    node.title = std::move(title);
    node.url = std::move(url);
    node.tags = std::move(tags);
    node.added = added;
    return node;
}

TEST(SamePage, TheFirstBookmarkIsKeptWithEveryTagAndTheEarliestDate)
{
    BookmarkTree tree;
    const std::size_t news =
        tree.add(BookmarkTree::Root, BookmarkNode{.kind = Kind::Folder, .title = "News"});
    tree.add(news, bookmark("First", "https://example.org/a", {"x"}, 1700000500));
    tree.add(news, bookmark("Other", "https://example.org/b", {"o"}, 1600000000));
    tree.add(news, bookmark("Second", "http://www.example.org/a/", {"y", "x"}, 1700000100));
    // Milliseconds, as some exporters write: earlier than both, and kept as it was written.
    tree.add(BookmarkTree::Root,
             bookmark("Third", "https://example.org/a?utm_source=z", {"z"}, 1690000000000));
    tree.add(BookmarkTree::Root, bookmark("No date", "https://EXAMPLE.org/a#", {}, std::nullopt));
    tree.add(BookmarkTree::Root, bookmark("No URL", ""));
    tree.add(BookmarkTree::Root, bookmark("No URL", ""));

    // removeDuplicates() edits the tree it is given, so the exact mode works on a copy. The two
    // bookmarks without a URL have equal, empty URLs and still count as no duplicates, in this
    // mode and in the other.
    BookmarkTree exact = tree;
    EXPECT_EQ(removeDuplicates(exact, UniqueUrls::Exact), 0u) << "exact: no two URLs are the same text";
    EXPECT_EQ(exact, tree);

    EXPECT_EQ(removeDuplicates(tree, UniqueUrls::SamePage), 3u);
    const std::vector<BookmarkNode> bookmarks = nodesOf(tree, Kind::Bookmark);
    ASSERT_EQ(bookmarks.size(), 4u);
    EXPECT_EQ(bookmarks[0].title, "First");
    EXPECT_EQ(bookmarks[0].url, "https://example.org/a");
    // Tags are joined in the order they first appear, without repeats: {x}, then {y, x}, then {z}
    // give x, y, z.
    EXPECT_EQ(bookmarks[0].tags, (std::vector<std::string>{"x", "y", "z"}));
    // 1690000000000 milliseconds are 1690000000 seconds, earlier than 1700000100 and 1700000500.
    // Comparing the bare numbers would pick 1700000100, so the units have to be brought together
    // for the comparison while the stored value stays as written.
    EXPECT_EQ(bookmarks[0].added, 1690000000000);
    EXPECT_EQ(bookmarks[1].title, "Other");
    EXPECT_EQ(bookmarks[1].tags, (std::vector<std::string>{"o"}));
    EXPECT_EQ(bookmarks[1].added, 1600000000);
    EXPECT_EQ(bookmarks[2].title, "No URL");
    EXPECT_EQ(bookmarks[3].title, "No URL");
}

TEST(SamePage, AKeptDateStaysWhenTheDroppedHaveNone)
{
    BookmarkTree tree;
    tree.add(BookmarkTree::Root, bookmark("First", "https://example.org/", {}, 1700000000));
    tree.add(BookmarkTree::Root, bookmark("Zero", "https://example.org", {}, 0)); // 0 is "never"
    tree.add(BookmarkTree::Root, bookmark("None", "http://example.org/"));
    removeSamePageDuplicates(tree);
    const std::vector<BookmarkNode> bookmarks = nodesOf(tree, Kind::Bookmark);
    ASSERT_EQ(bookmarks.size(), 1u);
    // A 0 that took part in the comparison would win as the earliest date and wipe out the real
    // one.
    EXPECT_EQ(bookmarks[0].added, 1700000000);
}

TEST(Duplicates, EachPageOfSeveralBookmarksIsOneGroupInTheOrderItComes)
{
    BookmarkTree tree = treeOf("F Bar\n"
                               "  B Alone|https://alone.example/\n"
                               "  B B one|https://b.example/\n"
                               "  F Sub/Dir\n"
                               "    B A one|http://a.example\n"
                               "    B B two|https://www.b.example/?fbclid=1\n"
                               "B A two|https://a.example/\n"
                               "B No URL|\n"
                               "B No URL|\n");
    const DuplicateGroups groups = findDuplicates(tree);
    // "Alone" has no partner and the two bookmarks without a URL form no group. The b.example
    // group comes first because "B one" stands before "A one" in the tree; the groups are not
    // sorted by URL.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].url, "https://b.example/");
    ASSERT_EQ(groups[0].bookmarks.size(), 2u);
    EXPECT_EQ(groups[0].bookmarks[0].folder, "Bar");
    EXPECT_EQ(groups[0].bookmarks[0].title, "B one");
    // A '/' inside a title is escaped, so the folder "Sub/Dir" can't be taken for two levels,
    // "Sub" and "Dir".
    EXPECT_EQ(groups[0].bookmarks[1].folder, "Bar/Sub\\/Dir");
    EXPECT_EQ(groups[0].bookmarks[1].title, "B two");
    EXPECT_EQ(groups[1].url, "https://a.example/");
    ASSERT_EQ(groups[1].bookmarks.size(), 2u);
    EXPECT_EQ(groups[1].bookmarks[0].folder, "Bar/Sub\\/Dir");
    // A bookmark directly under the root has an empty folder path.
    EXPECT_EQ(groups[1].bookmarks[1].folder, "");
    // Counts every bookmark in the groups, the first of each included: 2 + 2, not the 2 that
    // removing duplicates would drop.
    EXPECT_EQ(duplicateBookmarkCount(groups), 4u);
}

// Two files of 100,000 nested folders of the same titles: merged into one chain, its two
// bookmarks one page, which --unique=same-page makes one and --duplicates reports.
TEST(MergeAndDuplicates, HundredThousandNestedFoldersNeedNoRecursion)
{
    constexpr std::size_t Depth = 100'000;
    const auto nested = [](const std::string& url) {
        BookmarkTree tree;
        std::size_t folder = BookmarkTree::Root;
        for (std::size_t i = 0; i < Depth; ++i)
            folder = tree.add(folder, BookmarkNode{.kind = Kind::Folder, .title = "f"});
        tree.add(folder, bookmark("deep", url));
        return tree;
    };
    TreeMerge merge;
    merge.add(nested("https://deep.example/"));
    merge.add(nested("http://www.deep.example"));
    BookmarkTree tree = merge.take();
    // The root, one chain of Depth folders and both bookmarks: had the chains not merged, there
    // would be twice as many folders.
    EXPECT_EQ(tree.size(), 1 + Depth + 2);
    const DuplicateGroups groups = findDuplicates(tree);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].bookmarks.size(), 2u);
    // 100,000 titles of one letter with 99,999 slashes between them make 199,999 characters.
    EXPECT_EQ(groups[0].bookmarks[0].folder.size(), 2 * Depth - 1);
    EXPECT_EQ(removeSamePageDuplicates(tree), 1u);
    std::size_t deepest = 0;
    for (BookmarkTreeCursor cursor(tree); cursor.next();)
        deepest = std::max(deepest, cursor.node().depth);
    // The outermost folder has depth 1 and the innermost depth Depth, so the bookmark that is left
    // lies one below: the chain is still whole after the removal.
    EXPECT_EQ(deepest, Depth + 1);
}

} // namespace
