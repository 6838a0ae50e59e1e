// The line-based exports, text and urls, split back into their lines.
#include "ExportTrees.h"
#include "ExportWriters.h"

#include <gtest/gtest.h>

namespace {

// Gives the lines without their line ends. Two line ends in a row give an empty line, as
// \"a\\n\\nb\\n\" gives a, an empty line and b; an empty text gives no lines at all.
std::vector<std::string> linesOf(const std::string& text)
{
    EXPECT_TRUE(text.empty() || text.ends_with('\n')) << "the last line has no line end";
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Holds the cases that change how a line is put together: a bookmark with no title, one with no
// URL, a separator and a nested folder. The root's title is left to the caller because it decides
// whether there is a title line.
BookmarkTree sampleTree(const std::string& rootTitle)
{
    BookmarkTree tree;
    tree.root().title = rootTitle;
    const std::size_t toolbar = tree.add(BookmarkTree::Root, folderNode("Toolbar"));
    tree.add(toolbar, bookmarkNode("Example", "https://example.com/"));
    const std::size_t sub = tree.add(toolbar, folderNode("Sub"));
    tree.add(sub, bookmarkNode("", "https://example.com/untitled"));
    tree.add(toolbar, separatorNode());
    tree.add(BookmarkTree::Root, bookmarkNode("No URL", ""));
    tree.add(BookmarkTree::Root, bookmarkNode("Top", " https://example.com/top\n"));
    return tree;
}

TEST(TextExport, foldersOnTheirOwnLinesBookmarksIndentedUnder)
{
    struct Row {
        const char* name;
        std::string rootTitle;
        UrlStyle urlStyle;
        std::vector<std::string> lines;
    };
    // The root's children start at the margin like the root's title, and each level below adds two
    // spaces: Toolbar none, Sub two, the bookmark in Sub four. The URL style matters only where a
    // bookmark has both title and URL; with one of them missing, the other stands alone.
    const Row rows[] = {
        {"nominal: dash style",
         "Bookmarks",
         UrlStyle::Dash,
         {"Bookmarks", "Toolbar", "  Example - https://example.com/", "  Sub",
          "    https://example.com/untitled", "  ---", "No URL", "Top - https://example.com/top"}},
        {"nominal: paren style",
         "Bookmarks",
         UrlStyle::Paren,
         {"Bookmarks", "Toolbar", "  Example (https://example.com/)", "  Sub",
          "    https://example.com/untitled", "  ---", "No URL", "Top (https://example.com/top)"}},
        {"edge: untitled root has no title line",
         "",
         UrlStyle::Dash,
         {"Toolbar", "  Example - https://example.com/", "  Sub", "    https://example.com/untitled", "  ---",
          "No URL", "Top - https://example.com/top"}},
    };
    for (const Row& row : rows) {
        ExportOptions options;
        options.urlStyle = row.urlStyle;
        EXPECT_EQ(linesOf(writeExport(sampleTree(row.rootTitle), ExportFormat::Text, options)), row.lines)
            << row.name;
    }
}

// Titles and URLs are flattened differently: a line break or tab in a title becomes a space, while
// a line break in a URL is dropped, so the two parts of the URL join up.
TEST(TextExport, eachEntryStaysOnOneLine)
{
    BookmarkTree tree;
    const std::size_t folder = tree.add(BookmarkTree::Root, folderNode("two\nlines"));
    tree.add(folder, bookmarkNode("tab\there", "https://example.com/\na"));
    EXPECT_EQ(linesOf(writeExport(tree, ExportFormat::Text, {})),
              (std::vector<std::string>{"two lines", "  tab here - https://example.com/a"}));
}

TEST(TextExport, indentationStopsGrowingDeepDown)
{
    BookmarkTree tree;
    std::size_t folder = BookmarkTree::Root;
    for (int level = 0; level < 100; ++level)
        folder = tree.add(folder, folderNode("f"));
    tree.add(folder, bookmarkNode("deep", "https://example.com/"));
    const std::vector<std::string> lines = linesOf(writeExport(tree, ExportFormat::Text, {}));
    // The untitled root writes no line, so 100 folders and one bookmark make 101 lines, and
    // lines[i] is the node i + 1 levels down. The checks below index up to 100, so a wrong count
    // must end the test here.
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[1], "  f");
    EXPECT_EQ(lines[99], lines[60]);
    // The bookmark's text differs from a folder's, so only the column where it starts is compared.
    EXPECT_EQ(lines[100].find_first_not_of(' '), lines[60].find_first_not_of(' '));
}

// The expected URLs are the tree's own, unchanged and in node order. Folders, separators and
// bookmarks with no URL add no line.
TEST(UrlsExport, oneUrlALineInFileOrder)
{
    const BookmarkTree tree = hostileTree();
    std::vector<std::string> urls;
    for (const BookmarkNode& node : tree.nodes())
        if (node.kind == BookmarkNode::Kind::Bookmark && !node.url.empty())
            urls.emplace_back(node.url);
    EXPECT_EQ(linesOf(writeExport(tree, ExportFormat::Urls, {})), urls);
}

// Spaces around a URL go but the one inside stays; line breaks and tabs go wherever they are, even
// within the host name. Four entries give two lines, as neither the empty URL nor the separator
// leaves a blank one.
TEST(UrlsExport, urlsAreWrittenAsABrowserReadsThem)
{
    BookmarkTree tree;
    tree.add(BookmarkTree::Root, bookmarkNode("spaces", "  https://example.com/a b  "));
    tree.add(BookmarkTree::Root, bookmarkNode("line breaks", "https://exa\r\nmple.com/\t"));
    tree.add(BookmarkTree::Root, bookmarkNode("no URL", ""));
    tree.add(BookmarkTree::Root, separatorNode());
    EXPECT_EQ(linesOf(writeExport(tree, ExportFormat::Urls, {})),
              (std::vector<std::string>{"https://example.com/a b", "https://example.com/"}));
}

// A writer that called itself for each level could run out of stack here. The three lines beyond
// the folders are the root's title and the two bookmarks.
TEST(TextExport, aHundredThousandNestedFolders)
{
    const BookmarkTree tree = deeplyNestedTree(DeepNesting);
    const std::vector<std::string> lines = linesOf(writeExport(tree, ExportFormat::Text, {}));
    ASSERT_EQ(lines.size(), DeepNesting + 3);
    EXPECT_EQ(lines.back(), "top - https://example.com/top");
    EXPECT_EQ(linesOf(writeExport(tree, ExportFormat::Urls, {})),
              (std::vector<std::string>{"https://example.com/bottom", "https://example.com/top"}));
}

} // namespace
