// What a browser's import shows of each bookmark of a tree: its folder path, title and URL, read
// through the tree's nodes alone.
#pragma once

#include "BookmarkTree.h"

#include <string>
#include <tuple>
#include <vector>

struct SourceRow {
    std::string folder; // the folders' titles from the top, joined by "/"
    std::string title;
    std::string url;
    auto operator<=>(const SourceRow&) const = default;
};

inline std::vector<SourceRow> sourceRows(const BookmarkTree& tree)
{
    const std::vector<BookmarkNode>& nodes = tree.nodes();
    std::vector<std::string> paths(nodes.size());
    std::vector<SourceRow> rows;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const BookmarkNode& node = nodes[i];
        const std::string& above = paths[node.parent];
        if (node.kind == BookmarkNode::Kind::Folder)
            paths[i] = (above.empty() ? "" : above + "/") + std::string(node.title);
        else if (node.kind == BookmarkNode::Kind::Bookmark)
            rows.push_back({above, std::string(node.title), std::string(node.url)});
    }
    return rows;
}
