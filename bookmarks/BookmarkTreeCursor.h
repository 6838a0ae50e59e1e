// Walks a BookmarkTree in document order, decoding one node at a time into a node it keeps, so
// that a walk allocates nothing once its strings have grown to the longest text.
#pragma once

#include "BookmarkTree.h"

#include <cstddef>
#include <vector>

class BookmarkTreeCursor
{
public:
    // Where a node starts in the tree's encoding, to walk on from there later.
    struct Position {
        std::size_t offset = 0;
        std::size_t index = 1;
    };

    // Before the root: the first next() gives the root.
    explicit BookmarkTreeCursor(const BookmarkTree& tree);
    // Before the node at from: the first next() gives it. The parents of the nodes walked from
    // there are not known, and read as the root.
    BookmarkTreeCursor(const BookmarkTree& tree, Position from);

    // Moves to the next node; false after the last.
    bool next();
    const BookmarkNode& node() const { return node_; }
    std::size_t index() const { return index_; }
    // Where the next node starts.
    Position nextPosition() const { return {offset_, index_ + 1}; }

private:
    const BookmarkTree* tree_;
    std::size_t offset_ = 0;
    std::size_t index_ = 0;
    bool started_ = false;
    BookmarkNode node_;
    // The index of the open folder at each depth, the root first, for the parents.
    std::vector<std::size_t> openFolders_;
};
