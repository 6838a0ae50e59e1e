// Walks a BookmarkTree in document order, decoding one node at a time into a node it keeps, so
// that a walk allocates nothing once its strings have grown to the longest text.
#pragma once

#include "BookmarkTree.h"

#include <cstddef>
#include <vector>

class BookmarkTreeCursor
{
public:
    // Before the root: the first next() gives the root.
    explicit BookmarkTreeCursor(const BookmarkTree& tree);
    // Before the node at offset in the tree's encoded(), whose index is index, inside the open
    // folders of those indexes (the root first): for a walk of a stretch of the nodes the tree
    // holds, which ends before they run out.
    BookmarkTreeCursor(const BookmarkTree& tree, std::size_t offset, std::size_t index,
                       std::vector<std::size_t> openFolders);

    // Moves to the next node; false after the last.
    bool next();
    const BookmarkNode& node() const { return node_; }
    std::size_t index() const { return index_; }
    // Where the node is in the tree's encoded(), for a reader of its texts in place (NodeEncoding's
    // sortFieldsOf); not for the root, which is not encoded.
    std::size_t encodedOffset() const { return nodeOffset_ - tree_->forgotten(); }
    // Where the node after it is in the tree's encoded().
    std::size_t nextOffset() const { return offset_ - tree_->forgotten(); }

private:
    const BookmarkTree* tree_;
    std::size_t offset_ = 0;
    std::size_t nodeOffset_ = 0; // of the node at the cursor; offset_ is the next one's
    std::size_t index_ = 0;
    bool started_ = false;
    BookmarkNode node_;
    // The index of the open folder at each depth, the root first, for the parents.
    std::vector<std::size_t> openFolders_;
};
