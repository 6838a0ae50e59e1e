// What --prune-empty and --sort ask of a tree, done in that order once --folder, --unique and the
// link check have left it as it will be written: they may have emptied folders.
#pragma once

#include "BookmarkTree.h"
#include "SortOrder.h"

#include <optional>

struct TreeTidying {
    bool pruneEmpty = false;       // --prune-empty
    std::optional<SortOrder> sort; // --sort

    bool any() const { return pruneEmpty || sort; }
};

// Sorts titles by the collation of the user's locale.
void tidyTree(BookmarkTree& tree, const TreeTidying& tidying);
