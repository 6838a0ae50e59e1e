/*
 * Holds a stack of the open kept folders' indexes in the new tree.
 */
#include "KeptNodes.h"

KeptNodes::KeptNodes(const BookmarkTree& source)
{
    kept_.reserve(source.encoded().size());
    kept_.root() = source.root();
}

void KeptNodes::keep(const BookmarkNode& node)
{
    // The depth must be at least 1, or back() has no parent to give.
    openFolders_.resize(node.depth);
    const std::size_t index = kept_.add(openFolders_.back(), node);
    if (node.kind == BookmarkNode::Kind::Folder)
        openFolders_.push_back(index);
}
