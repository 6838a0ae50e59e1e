// Trees built by hand for the export tests, and a table of titles and URLs that are hard to
// write in one format or another.
#pragma once

#include "BookmarkTree.h"

#include <string>
#include <vector>

inline BookmarkNode folderNode(std::string title)
{
    BookmarkNode node;
    node.kind = BookmarkNode::Kind::Folder;
    node.title = std::move(title);
    return node;
}

inline BookmarkNode bookmarkNode(std::string title, std::string url)
{
    BookmarkNode node;
    node.kind = BookmarkNode::Kind::Bookmark;
    node.title = std::move(title);
    node.url = std::move(url);
    return node;
}

inline BookmarkNode separatorNode()
{
    BookmarkNode node;
    node.kind = BookmarkNode::Kind::Separator;
    return node;
}

struct HostileEntry {
    std::string name;
    std::string title;
    std::string url;
};

// No line breaks: titles come out of the reader with their whitespace collapsed.
inline const std::vector<HostileEntry>& hostileEntries()
{
    static const std::vector<HostileEntry> entries = {
        {"closing bracket", "a ] b [c", "https://example.com/a"},
        {"emphasis marks", "*bold* _it_ **x** __y__", "https://example.com/b"},
        {"backslashes", "C:\\path\\ \\* end\\", "https://example.com/c"},
        {"backticks", "`code` ``x`` `", "https://example.com/d"},
        {"markup and entities", "<b>x</b> & &amp; &copy; <!-- c -->", "https://example.com/e"},
        {"heading marks", "C# # closing #", "https://example.com/f"},
        {"list and rule marks", "1. - + = --- > #", "https://example.com/g"},
        {"a link as title", "[link](http://x) ![img](y)", "https://example.com/h"},
        {"tildes and pipes", "~~strike~~ | cell |", "https://example.com/i"},
        {"unicode", "Ünïcödé 日本語 🙂 «» – ‘’", "https://example.com/ü/日本"},
        {"comma and quotes", "Say \"hi\", then go", "https://example.com/?q=a,b&r=\"c\""},
        {"entities in URL", "query", "https://example.com/?a=1&copy=2&amp;b=&lt;x&#33;"},
        {"space in URL", "space", "https://example.com/a b"},
        {"parentheses in URL", "C", "https://en.wikipedia.org/wiki/C_(programming_language)"},
        {"unbalanced parenthesis in URL", "paren", "https://example.com/a)b(c"},
        {"angle brackets in URL", "angle", "https://example.com/<x>"},
        {"backslash in URL", "backslash", "https://example.com/a\\b\\(\\"},
        {"markdown marks in URL", "marks", "https://example.com/*a*_b_`c`[d]#e"},
        {"empty title", "", "https://example.com/untitled"},
        {"empty URL", "no address", ""},
    };
    return entries;
}

// The root titled "Bookmarks", then each hostile title as a top folder holding its bookmark.
inline BookmarkTree hostileTree()
{
    BookmarkTree tree;
    tree.root().title = "Bookmarks";
    for (const HostileEntry& entry : hostileEntries()) {
        const std::size_t folder = tree.add(BookmarkTree::Root, folderNode(entry.title));
        tree.add(folder, bookmarkNode(entry.title, entry.url));
    }
    return tree;
}

// As deep as a hostile file nests its folders: far deeper than any call stack could recurse.
constexpr std::size_t DeepNesting = 100'000;

// Folders nested this deep, a bookmark at the bottom and one back at the top after them.
inline BookmarkTree deeplyNestedTree(std::size_t depth)
{
    BookmarkTree tree;
    tree.root().title = "Deep";
    std::size_t folder = BookmarkTree::Root;
    for (std::size_t level = 0; level < depth; ++level)
        folder = tree.add(folder, folderNode("f"));
    tree.add(folder, bookmarkNode("bottom", "https://example.com/bottom"));
    tree.add(BookmarkTree::Root, bookmarkNode("top", "https://example.com/top"));
    return tree;
}
