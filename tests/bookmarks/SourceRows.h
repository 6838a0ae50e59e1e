// Helpers of the tests of the readers of browsers' stores: what a browser's import shows of each
// bookmark of a tree (its folder path, title and URL, read through the tree's nodes alone), a
// file's bytes, and the check of a reader's error.
#pragma once

#include "BookmarkTree.h"
#include "SourceReadError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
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

inline std::string bytesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The reading fails with a SourceReadError whose message holds message.
template <typename Read> void expectSourceReadError(Read read, const std::string& message)
{
    try {
        read();
        ADD_FAILURE() << "no error, expected one saying " << message;
    } catch (const SourceReadError& error) {
        EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
}
