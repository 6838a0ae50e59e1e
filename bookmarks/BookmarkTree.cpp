#include "BookmarkTree.h"

BookmarkTree::BookmarkTree()
{
    BookmarkNode root;
    root.kind = BookmarkNode::Kind::Folder;
    nodes_.push_back(std::move(root));
}

std::size_t BookmarkTree::add(std::size_t parent, BookmarkNode node)
{
    node.parent = parent;
    node.depth = nodes_[parent].depth + 1;
    nodes_.push_back(std::move(node));
    return nodes_.size() - 1;
}

std::size_t BookmarkTree::add(std::size_t parent, BookmarkNode::Kind kind)
{
    const std::size_t depth = nodes_[parent].depth + 1;
    BookmarkNode& node = nodes_.emplace_back();
    node.kind = kind;
    node.parent = parent;
    node.depth = depth;
    return nodes_.size() - 1;
}

std::size_t BookmarkTree::subtreeEnd(std::size_t i) const
{
    const std::size_t depth = nodes_[i].depth;
    std::size_t end = i + 1;
    while (end < nodes_.size() && nodes_[end].depth > depth)
        ++end;
    return end;
}
