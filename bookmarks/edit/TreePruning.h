// --prune-empty: leaves out the folders that hold no bookmark at any depth.
#pragma once

#include "BookmarkTree.h"

#include <cstddef>

// Removes every folder with no bookmark inside it, however deep: a folder holding only separators
// and empty folders is empty, and its separators go with it. The toolbar and unfiled folders are
// folders like any other. The root stays, with whatever it holds. Returns how many folders went.
// Two passes in file order and no recursion, so folders nested a hundred thousand deep are pruned.
std::size_t pruneEmptyFolders(BookmarkTree& tree);
