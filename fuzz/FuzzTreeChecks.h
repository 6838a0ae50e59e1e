// What every structure fuzzer checks of a tree: it is sound (each node after its folder, one level
// below it), and its JSON export parses with one entry for each bookmark.
#pragma once

#include "BookmarkTree.h"
#include "ExportWriters.h"
#include "FuzzOracle.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>
#include <vector>

inline std::size_t countBookmarks(const BookmarkTree& tree)
{
    const std::vector<BookmarkNode> nodes = tree.nodes(); // a copy, decoded once
    return static_cast<std::size_t>(std::count_if(nodes.begin(), nodes.end(), [](const BookmarkNode& node) {
        return node.kind == BookmarkNode::Kind::Bookmark;
    }));
}

// The bookmarks of the JSON tree, walked with a stack of its own: the tree can be deep.
inline std::size_t countJsonBookmarks(const nlohmann::json& root)
{
    std::size_t count = 0;
    std::vector<const nlohmann::json*> pending{&root};
    while (!pending.empty()) {
        const nlohmann::json& node = *pending.back();
        pending.pop_back();
        if (node.at("type") == "bookmark")
            ++count;
        if (node.contains("children"))
            for (const nlohmann::json& child : node.at("children"))
                pending.push_back(&child);
    }
    return count;
}

inline void checkSoundTree(const BookmarkTree& tree)
{
    const std::vector<BookmarkNode>& nodes = tree.nodes();
    require(!nodes.empty() && nodes[0].kind == BookmarkNode::Kind::Folder && nodes[0].depth == 0);
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        require(nodes[i].parent < i && nodes[nodes[i].parent].kind == BookmarkNode::Kind::Folder);
        require(nodes[i].depth == nodes[nodes[i].parent].depth + 1);
        require(nodes[i].kind != BookmarkNode::Kind::Bookmark || !nodes[i].url.empty());
    }
}

inline void checkJsonExport(const BookmarkTree& tree)
{
    const nlohmann::json json = nlohmann::json::parse(writeExport(tree, ExportFormat::Json, {}));
    require(countJsonBookmarks(json) == countBookmarks(tree));
}

// Every bookmark's URL is found in the bytes it was read from.
inline void checkUrlsFrom(const BookmarkTree& tree, std::string_view input)
{
    for (const BookmarkNode& node : tree.nodes())
        if (node.kind == BookmarkNode::Kind::Bookmark)
            require(input.find(std::string_view(node.url)) != std::string_view::npos);
}
