// A tree rebuilt from some of another's nodes, walked in document order: each kept node's parent is
// the kept folder last opened at the depth above. The tree is encoded, so an edit that leaves
// nodes out writes the kept ones into a new tree instead of changing the old one in place.
#pragma once

#include "BookmarkTree.h"

#include <cstddef>
#include <vector>

class KeptNodes
{
public:
    // Starts with the source's root, and room for about as much as the source: growing by
    // doubling would copy the tree over and over and leave each smaller copy's pages behind.
    explicit KeptNodes(const BookmarkTree& source);

    // Keeps the node, one of the source's in document order, under its kept folder.
    void keep(const BookmarkNode& node);
    BookmarkTree take() { return std::move(kept_); }

private:
    BookmarkTree kept_;
    std::vector<std::size_t> openFolders_{BookmarkTree::Root};
};
