// The Markdown export read back with cmark: every link's destination is the bookmark's URL and
// its text the title, every folder a heading of its depth.
#include "ExportTrees.h"
#include "ExportWriters.h"

#include <cmark.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Kind = BookmarkNode::Kind;

// What the document holds, in order: headings, links and thematic breaks.
struct MarkdownItem {
    enum class Type { Heading, Link, Rule } type;
    int level = 0;
    std::string text;
    std::string url;
    bool plainText = true; // the text is made of text nodes only: no emphasis, code, HTML, ...

    bool operator==(const MarkdownItem&) const = default;

    static MarkdownItem heading(int level, std::string text = {})
    {
        return {Type::Heading, level, std::move(text), {}, true};
    }
    static MarkdownItem link(std::string text, std::string url)
    {
        return {Type::Link, 0, std::move(text), std::move(url), true};
    }
    static MarkdownItem rule() { return {Type::Rule, 0, {}, {}, true}; }
};

std::ostream& operator<<(std::ostream& out, const MarkdownItem& item)
{
    return out << static_cast<int>(item.type) << " level " << item.level << " [" << item.text << "]("
               << item.url << ")" << (item.plainText ? "" : " not plain");
}

// cmark's iterator walks the document without recursion, so deep documents are read safely too.
std::vector<MarkdownItem> readMarkdown(const std::string& text)
{
    const std::unique_ptr<cmark_node, decltype(&cmark_node_free)> document(
        cmark_parse_document(text.data(), text.size(), CMARK_OPT_VALIDATE_UTF8), cmark_node_free);
    const std::unique_ptr<cmark_iter, decltype(&cmark_iter_free)> walk(cmark_iter_new(document.get()),
                                                                       cmark_iter_free);
    std::vector<MarkdownItem> items;
    MarkdownItem* open = nullptr; // the heading or link whose text is being gathered
    for (cmark_event_type event; (event = cmark_iter_next(walk.get())) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(walk.get());
        const cmark_node_type type = cmark_node_get_type(node);
        if (event == CMARK_EVENT_EXIT) {
            if (type == CMARK_NODE_HEADING || type == CMARK_NODE_LINK)
                open = nullptr;
            continue;
        }
        if (open && type == CMARK_NODE_TEXT) {
            open->text += cmark_node_get_literal(node);
        } else if (open) {
            open->plainText = false;
        } else if (type == CMARK_NODE_HEADING) {
            open = &items.emplace_back(MarkdownItem::heading(cmark_node_get_heading_level(node)));
        } else if (type == CMARK_NODE_LINK) {
            open = &items.emplace_back(MarkdownItem::link({}, cmark_node_get_url(node)));
        } else if (type == CMARK_NODE_THEMATIC_BREAK) {
            items.push_back(MarkdownItem::rule());
        }
    }
    return items;
}

MarkdownItem headingFor(const BookmarkTree& tree, std::size_t folder)
{
    return MarkdownItem::heading(static_cast<int>(std::min<std::size_t>(tree[folder].depth + 1, 6)),
                                 tree[folder].title);
}

MarkdownItem itemFor(const BookmarkNode& node, const std::string& expectedUrl)
{
    if (node.kind == Kind::Separator)
        return MarkdownItem::rule();
    return MarkdownItem::link(node.title.empty() ? expectedUrl : node.title, expectedUrl);
}

// What the export should read back as: each folder's heading followed by its own bookmarks and
// separators in file order (a heading cannot be closed, so its subfolders come after them).
std::vector<MarkdownItem> expectedItems(const BookmarkTree& tree)
{
    std::vector<std::vector<std::size_t>> ownItems(tree.size());
    for (std::size_t i = 1; i < tree.size(); ++i)
        if (tree[i].kind != Kind::Folder)
            ownItems[tree[i].parent].push_back(i);
    std::vector<MarkdownItem> items;
    for (std::size_t folder = 0; folder < tree.size(); ++folder) {
        if (tree[folder].kind != Kind::Folder)
            continue;
        if (folder != BookmarkTree::Root || !tree.root().title.empty())
            items.push_back(headingFor(tree, folder));
        for (const std::size_t i : ownItems[folder])
            items.push_back(itemFor(tree[i], tree[i].url));
    }
    return items;
}

std::vector<MarkdownItem> exported(const BookmarkTree& tree)
{
    return readMarkdown(writeExport(tree, ExportFormat::Markdown, {}));
}

TEST(MarkdownExport, hostileTitlesAndUrlsSurviveCmark)
{
    const BookmarkTree tree = hostileTree();
    const std::vector<MarkdownItem> items = exported(tree);
    const std::vector<MarkdownItem> expected = expectedItems(tree);
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i], expected[i]) << "item " << i;
}

TEST(MarkdownExport, headingLevelsFollowFolderDepth)
{
    struct Row {
        const char* name;
        std::string rootTitle;
        std::size_t depth;
    };
    const Row rows[] = {
        {"nominal: titled root, one folder", "Bookmarks", 1},
        {"nominal: folders down to level six", "Bookmarks", 5},
        {"edge: deeper folders stay at level six", "Bookmarks", 9},
        {"edge: untitled root writes no top heading", "", 3},
    };
    for (const Row& row : rows) {
        BookmarkTree tree;
        tree.nodes().front().title = row.rootTitle;
        std::size_t folder = BookmarkTree::Root;
        for (std::size_t level = 1; level <= row.depth; ++level) {
            folder = tree.add(folder, folderNode("level " + std::to_string(level)));
            tree.add(folder, bookmarkNode("in " + std::to_string(level),
                                          "https://example.com/" + std::to_string(level)));
        }
        EXPECT_EQ(exported(tree), expectedItems(tree)) << row.name;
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
        BookmarkTree tree;
        const std::size_t outer = tree.add(BookmarkTree::Root, folderNode("Outer"));
        const std::size_t inner = tree.add(outer, folderNode("Inner"));
        tree.add(inner, bookmarkNode("in inner", "https://example.com/inner"));
        tree.add(outer, bookmarkNode("after inner", "https://example.com/outer"));
        tree.add(BookmarkTree::Root, bookmarkNode("at the top, last", "https://example.com/top"));
        rows.push_back({"robustness: a bookmark after a subfolder", std::move(tree)});
    }
    {
        BookmarkTree tree;
        const std::size_t folder = tree.add(BookmarkTree::Root, folderNode("Folder"));
        tree.add(folder, bookmarkNode("one", "https://example.com/1"));
        tree.add(folder, separatorNode());
        tree.add(folder, bookmarkNode("two", "https://example.com/2"));
        tree.add(folder, folderNode("")); // an untitled, empty folder
        tree.add(folder, separatorNode());
        rows.push_back({"nominal: separators as rules, untitled folder", std::move(tree)});
    }
    for (const Row& row : rows)
        EXPECT_EQ(exported(row.tree), expectedItems(row.tree)) << row.name;
}

TEST(MarkdownExport, urlsAreWrittenAsABrowserReadsThem)
{
    struct Row {
        const char* name;
        std::string url;
        std::string destination;
    };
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
        ASSERT_EQ(items.size(), 1u) << row.name;
        EXPECT_EQ(items[0].url, row.destination) << row.name;
    }
}

TEST(MarkdownExport, controlCharactersInTitlesKeepEachEntryOnItsLine)
{
    BookmarkTree tree;
    const std::size_t folder = tree.add(BookmarkTree::Root, folderNode("two\nlines"));
    tree.add(folder, bookmarkNode("a\nb\tc", "https://example.com/"));
    const std::vector<MarkdownItem> items = exported(tree);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "two lines");
    EXPECT_EQ(items[1].text, "a b c");
}

TEST(MarkdownExport, aHundredThousandNestedFolders)
{
    const BookmarkTree tree = deeplyNestedTree(DeepNesting);
    const std::vector<MarkdownItem> items = exported(tree);
    ASSERT_EQ(items.size(), DeepNesting + 3); // the root's heading, the folders' and two links
    EXPECT_EQ(items, expectedItems(tree));
}

} // namespace
