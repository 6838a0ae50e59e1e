// What a tree written in a format and read back by our own reader of it keeps, for the tests and
// fuzzers that read exports back: the fields the format has room for, with the text as the format
// holds it and the dates in seconds as every export writes them.
#pragma once

#include "BookmarkDate.h"
#include "BookmarkTree.h"
#include "SourceValues.h"
#include "XbelWriter.h"

#include <vector>

// The tree rebuilt from its nodes, each changed by carry; a bookmark left with no URL is dropped,
// as every reader drops it.
template <typename Carry> BookmarkTree carriedTree(const BookmarkTree& tree, Carry carry)
{
    const std::vector<BookmarkNode> nodes = tree.nodes();
    std::vector<std::size_t> indexOf(nodes.size(), BookmarkTree::Root);
    BookmarkTree carried;
    carried.root() = carry(nodes.front());
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const BookmarkNode node = carry(nodes[i]);
        if (node.kind == BookmarkNode::Kind::Bookmark && node.url.empty())
            continue;
        indexOf[i] = carried.add(indexOf[node.parent], node);
    }
    return carried;
}

// The node with only what the reader of the format can give: kind, place and the given fields.
inline BookmarkNode bareNode(const BookmarkNode& node)
{
    BookmarkNode bare;
    bare.kind = node.kind;
    bare.parent = node.parent;
    bare.depth = node.depth;
    return bare;
}

// XBEL: titles, URLs, descriptions, the folders' added date and folded state, the bookmarks'
// three dates; text as XML can hold it and as the reader collapses its whitespace.
inline BookmarkTree carriedByXbel(const BookmarkTree& tree)
{
    return carriedTree(tree, [](const BookmarkNode& node) {
        BookmarkNode carried = bareNode(node);
        if (node.kind == BookmarkNode::Kind::Separator)
            return carried;
        carried.title = collapseWhitespace(xmlText(node.title));
        if (node.description)
            if (std::string description = collapseWhitespace(xmlText(*node.description));
                !description.empty())
                carried.description = std::move(description);
        if (node.depth == 0) // the document's title and desc, and no attributes
            return carried;
        carried.added = bookmarkDateSeconds(node.added);
        if (node.kind == BookmarkNode::Kind::Folder) {
            carried.folded = node.folded;
            return carried;
        }
        carried.url = trimWhitespace(xmlText(node.url));
        carried.modified = bookmarkDateSeconds(node.modified);
        carried.visited = bookmarkDateSeconds(node.visited);
        return carried;
    });
}

// JSON: every field but the folded state and the favicons; a folder's title, two dates and
// toolbar and unfiled marks.
inline BookmarkTree carriedByJson(const BookmarkTree& tree)
{
    return carriedTree(tree, [](const BookmarkNode& node) {
        BookmarkNode carried = bareNode(node);
        if (node.kind == BookmarkNode::Kind::Separator)
            return carried;
        carried.title = node.title;
        carried.added = bookmarkDateSeconds(node.added);
        carried.modified = bookmarkDateSeconds(node.modified);
        if (node.kind == BookmarkNode::Kind::Folder) {
            carried.toolbar = node.toolbar;
            carried.unfiled = node.unfiled;
            return carried;
        }
        carried.url = node.url;
        carried.visited = bookmarkDateSeconds(node.visited);
        carried.tags = node.tags;
        carried.keyword = node.keyword;
        carried.description = node.description;
        return carried;
    });
}
