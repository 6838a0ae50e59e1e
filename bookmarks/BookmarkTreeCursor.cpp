#include "BookmarkTreeCursor.h"

#include "NodeEncoding.h"

BookmarkTreeCursor::BookmarkTreeCursor(const BookmarkTree& tree) : tree_(&tree) {}

BookmarkTreeCursor::BookmarkTreeCursor(const BookmarkTree& tree, Position from)
    : tree_(&tree), offset_(from.offset), index_(from.index - 1),
      started_(true), openFolders_{BookmarkTree::Root}
{
}

bool BookmarkTreeCursor::next()
{
    if (!started_) {
        started_ = true;
        node_ = tree_->root();
        node_.parent = BookmarkTree::Root;
        node_.depth = 0;
        openFolders_.assign(1, BookmarkTree::Root);
        return true;
    }
    while (offset_ >= tree_->encoded().size())
        if (!tree_->readOn())
            return false;
    offset_ = decodeNode(tree_->encoded(), offset_, node_);
    ++index_;
    // The folder it is in is the last one opened at the depth above; what was open below closes.
    const std::size_t depth = node_.depth;
    openFolders_.resize(depth);
    node_.parent = openFolders_[depth - 1];
    if (node_.kind == BookmarkNode::Kind::Folder)
        openFolders_.push_back(index_);
    return true;
}
