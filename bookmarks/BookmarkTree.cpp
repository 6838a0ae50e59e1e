#include "BookmarkTree.h"

#include "BookmarkTreeCursor.h"
#include "HugePages.h"
#include "NodeEncoding.h"

#include <stdexcept>
#include <utility>

BookmarkTree::BookmarkTree()
{
    root_.kind = BookmarkNode::Kind::Folder;
}

// Nodes come in document order, so the parent is nearly always the innermost open folder: the
// search from the back ends at once.
std::size_t BookmarkTree::depthOf(std::size_t folder)
{
    for (std::size_t depth = openFolders_.size(); depth-- > 0;)
        if (openFolders_[depth] == folder)
            return depth;
    throw std::invalid_argument("a node is added to a folder that is not open: " + std::to_string(folder));
}

void BookmarkTree::reserve(std::size_t bytes)
{
    encoded_.reserve(bytes);
    adviseHugePages(encoded_.data(), encoded_.capacity());
}

std::size_t BookmarkTree::add(std::size_t parent, const BookmarkNode& node)
{
    const std::size_t depth = depthOf(parent) + 1;
    encodeNode(encoded_, node, depth);
    // Whatever was open below the parent is closed by this node, which comes after it all.
    openFolders_.resize(depth);
    if (node.kind == BookmarkNode::Kind::Folder)
        openFolders_.push_back(size_);
    return size_++;
}

std::size_t BookmarkTree::add(std::size_t parent, BookmarkNode::Kind kind)
{
    return add(parent, BookmarkNode{.kind = kind});
}

void BookmarkTree::appendEncoded(std::string_view encoded, std::ptrdiff_t depthShift)
{
    for (std::size_t offset = 0; offset < encoded.size();) {
        const NodeOutline outline = outlineOf(encoded, offset);
        const auto depth = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(outline.depth) + depthShift);
        if (depth == 0 || depth > openFolders_.size())
            throw std::invalid_argument("a node is appended to a folder that is not open, at depth " +
                                        std::to_string(depth));
        appendAtDepth(encoded_, encoded, offset, outline, depth);
        openFolders_.resize(depth);
        if (outline.kind == BookmarkNode::Kind::Folder)
            openFolders_.push_back(size_);
        ++size_;
        offset = outline.next;
    }
}

std::vector<unsigned char> BookmarkTree::handOverEncoded(std::vector<unsigned char> room)
{
    room.clear();
    return takeOverEncoded(std::move(room), 0);
}

std::vector<unsigned char> BookmarkTree::takeOverEncoded(std::vector<unsigned char> encoded,
                                                         std::size_t nodes, std::ptrdiff_t depthShift)
{
    forgotten_ += encoded_.size();
    depthShift_ = depthShift;
    size_ += nodes;
    std::swap(encoded_, encoded);
    return encoded;
}

const std::vector<BookmarkNode> BookmarkTree::nodes() const
{
    std::vector<BookmarkNode> all;
    all.reserve(size_);
    for (BookmarkTreeCursor cursor(*this); cursor.next();)
        all.push_back(cursor.node());
    return all;
}

std::size_t BookmarkTree::subtreeEnd(std::size_t i) const
{
    std::optional<std::size_t> depth;
    for (BookmarkTreeCursor cursor(*this); cursor.next();) {
        if (cursor.index() == i)
            depth = cursor.node().depth;
        else if (depth && cursor.node().depth <= *depth)
            return cursor.index();
    }
    return size_;
}

bool BookmarkTree::operator==(const BookmarkTree& other) const
{
    return root_ == other.root_ && forgotten_ == other.forgotten_ && encoded_ == other.encoded_;
}
