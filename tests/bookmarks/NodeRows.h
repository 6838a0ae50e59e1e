// A tree as the rows a person checks it by: each node's kind, the folders above it, its title
// and URL, read through the tree's nodes() alone.
#pragma once

#include "BookmarkTree.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

struct NodeRow {
    BookmarkNode::Kind kind = BookmarkNode::Kind::Bookmark;
    std::string folder; // the folders' titles from the top, joined by "/"
    std::string title;
    std::string url;

    bool operator==(const NodeRow&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const NodeRow& row)
{
    const char* kinds[] = {"folder", "bookmark", "separator"};
    return out << kinds[static_cast<int>(row.kind)] << " [" << row.folder << "] \"" << row.title << "\" <"
               << row.url << ">";
}

// Every node but the root, in document order.
inline std::vector<NodeRow> nodeRows(const BookmarkTree& tree)
{
    const std::vector<BookmarkNode>& nodes = tree.nodes();
    std::vector<std::string> paths(nodes.size());
    std::vector<NodeRow> rows;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const BookmarkNode& node = nodes[i];
        const std::string& above = paths[node.parent];
        if (node.kind == BookmarkNode::Kind::Folder)
            paths[i] = above.empty() ? std::string(node.title) : above + "/" + std::string(node.title);
        rows.push_back({node.kind, above, std::string(node.title), std::string(node.url)});
    }
    return rows;
}

// The nodes of a kind, the root left out.
inline std::vector<BookmarkNode> nodesOf(const BookmarkTree& tree, BookmarkNode::Kind kind)
{
    std::vector<BookmarkNode> found;
    for (std::size_t i = 1; i < tree.nodes().size(); ++i)
        if (tree.nodes()[i].kind == kind)
            found.push_back(tree.nodes()[i]);
    return found;
}
