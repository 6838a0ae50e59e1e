// Helpers of the reader tests: where a node sits, and a tree's nodes found by what they hold.
#pragma once

#include "BookmarkTree.h"
#include "RowNames.h"

#include <cstddef>
#include <string>
#include <vector>

// The titles of the folders above a node, from the top (the root left out), joined by "/".
inline std::string pathOf(const BookmarkTree& tree, std::size_t node)
{
    const std::vector<BookmarkNode> nodes = tree.nodes();
    std::vector<const std::string*> titles;
    for (std::size_t folder = nodes[node].parent; folder != BookmarkTree::Root; folder = nodes[folder].parent)
        titles.push_back(&nodes[folder].title);
    std::string path;
    for (auto it = titles.rbegin(); it != titles.rend(); ++it)
        path += (path.empty() ? "" : "/") + std::string(**it);
    return path;
}

inline std::vector<std::size_t> nodesOfKind(const BookmarkTree& tree, BookmarkNode::Kind kind)
{
    std::vector<std::size_t> found;
    const std::vector<BookmarkNode> nodes = tree.nodes();
    for (std::size_t i = 1; i < nodes.size(); ++i)
        if (nodes[i].kind == kind)
            found.push_back(i);
    return found;
}

inline std::vector<std::size_t> bookmarksOf(const BookmarkTree& tree)
{
    return nodesOfKind(tree, BookmarkNode::Kind::Bookmark);
}
