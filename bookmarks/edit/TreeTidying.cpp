/*
 * Prunes first, so that no folder about to go is sorted for nothing.
 */
#include "TreeTidying.h"

#include "TreePruning.h"
#include "TreeSorting.h"

void tidyTree(BookmarkTree& tree, const TreeTidying& tidying)
{
    if (tidying.pruneEmpty)
        pruneEmptyFolders(tree);
    if (tidying.sort)
        tree = TreeSorting(*tidying.sort).sorted(tree);
}
