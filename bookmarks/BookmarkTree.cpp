#include "BookmarkTree.h"

BookmarkTree::BookmarkTree()
{
    BookmarkNode root;
    root.kind = BookmarkNode::Kind::Folder;
    nodes_.push_back(std::move(root));
}

BookmarkTree::BookmarkTree(const BookmarkTree& other) : nodes_(other.nodes_) {}

BookmarkTree& BookmarkTree::operator=(const BookmarkTree& other)
{
    if (this != &other)
        *this = BookmarkTree(other);
    return *this;
}

// Swapped, not moved member by member: this tree's storage must outlive its nodes, which the
// other tree now frees when it goes.
BookmarkTree& BookmarkTree::operator=(BookmarkTree&& other) noexcept
{
    strings_.swap(other.strings_);
    nodes_.swap(other.nodes_);
    return *this;
}

std::pmr::memory_resource* BookmarkTree::strings()
{
    if (!strings_)
        strings_ = std::make_unique<std::pmr::monotonic_buffer_resource>();
    return strings_.get();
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
    std::pmr::memory_resource* const strings = this->strings();
    BookmarkNode& node = nodes_.emplace_back(
        BookmarkNode{.title = std::pmr::string(strings), .url = std::pmr::string(strings)});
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
