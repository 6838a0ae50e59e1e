// What every source reader's fuzz target checks of the tree it reads: each node after its folder,
// one level below it; every bookmark with an address that comes from the input where the format
// cannot change one; and the JSON export parsing, with one entry for each bookmark.
#pragma once

#include "ExportWriters.h"
#include "FuzzOracle.h"
#include "SourceKind.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>
#include <vector>

inline std::size_t countJsonEntries(const nlohmann::json& root, const char* type)
{
    std::size_t count = 0;
    std::vector<const nlohmann::json*> pending{&root};
    while (!pending.empty()) {
        const nlohmann::json& node = *pending.back();
        pending.pop_back();
        if (node.at("type") == type)
            ++count;
        if (node.contains("children"))
            for (const nlohmann::json& child : node.at("children"))
                pending.push_back(&child);
    }
    return count;
}

// urlsVerbatim: the input holds no escape, reference or encoding that could make a URL differ
// from its bytes in the input.
inline void checkSourceTree(const BookmarkTree& tree, std::string_view input, bool urlsVerbatim)
{
    const std::vector<BookmarkNode>& nodes = tree.nodes();
    require(!nodes.empty() && nodes[0].kind == BookmarkNode::Kind::Folder);
    std::size_t bookmarks = 0;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const BookmarkNode& node = nodes[i];
        require(node.parent < i && nodes[node.parent].kind == BookmarkNode::Kind::Folder);
        require(node.depth == nodes[node.parent].depth + 1);
        if (node.kind != BookmarkNode::Kind::Bookmark) {
            require(node.url.empty());
            continue;
        }
        ++bookmarks;
        require(!node.url.empty());
        if (urlsVerbatim)
            require(input.find(node.url) != std::string_view::npos);
    }
    // Nothing a reader gives may stop the export: its JSON parses and lists every bookmark.
    const nlohmann::json json = nlohmann::json::parse(writeExport(tree, ExportFormat::Json, {}));
    require(countJsonEntries(json, "bookmark") == bookmarks);
    recognizeSource(input);
}

inline bool hasAny(std::string_view input, std::string_view bytes)
{
    return input.find_first_of(bytes) != std::string_view::npos;
}
