#include "BookmarkTreeCursor.h"

#include "NodeEncoding.h"

#include <stdexcept>
#include <utility>

BookmarkTreeCursor::BookmarkTreeCursor(const BookmarkTree& tree) : tree_(&tree) {}

BookmarkTreeCursor::BookmarkTreeCursor(const BookmarkTree& tree, std::size_t offset, std::size_t index,
                                       std::vector<std::size_t> openFolders)
    : tree_(&tree), offset_(tree.forgotten() + offset), index_(index - 1), started_(true),
      openFolders_(std::move(openFolders))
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
    // The offset counts the bytes the tree has let go, which this cursor walked past.
    if (offset_ < tree_->forgotten())
        throw std::logic_error("a tree walked while it was read is walked again");
    while (offset_ - tree_->forgotten() >= tree_->encoded().size())
        if (!tree_->readOn())
            return false;
    const std::size_t forgotten = tree_->forgotten();
    nodeOffset_ = offset_;
    offset_ = forgotten + decodeNode(tree_->encoded(), offset_ - forgotten, node_);
    node_.depth = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(node_.depth) + tree_->depthShift());
    ++index_;
    // The folder it is in is the last one opened at the depth above; what was open below closes.
    const std::size_t depth = node_.depth;
    openFolders_.resize(depth);
    node_.parent = openFolders_[depth - 1];
    if (node_.kind == BookmarkNode::Kind::Folder)
        openFolders_.push_back(index_);
    return true;
}
