// What a reader of a browser's own store gives: the tree its HTML export would hold, and how many
// items that export leaves out as well (other roots, place: queries), for statistics.
#pragma once

#include "BookmarkTree.h"

#include <cstddef>

struct SourceReading {
    BookmarkTree tree;
    std::size_t leftOut = 0;
};
