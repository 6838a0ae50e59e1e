// How a BookmarkTree encodes its nodes: one byte for the kind and the fields present, then the
// depth, the texts (a length and the bytes) and the numbers as variable-length integers (LEB128;
// dates zigzag, so that a date before 1970 stays short), a rare field's presence in a second byte.
#pragma once

#include "BookmarkTree.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Appends the node at that depth; its parent is not kept, its folder being the last one before it
// at the depth above.
void encodeNode(std::vector<unsigned char>& encoded, const BookmarkNode& node, std::size_t depth);

// Decodes the node at offset into node, every field but parent, reusing its strings; returns the
// offset of the next node.
std::size_t decodeNode(std::string_view encoded, std::size_t offset, BookmarkNode& node);

// A node's kind and depth, read without its texts, and the offset of the node after it: for a
// walk that only follows where folders open and close.
struct NodeOutline {
    BookmarkNode::Kind kind = BookmarkNode::Kind::Bookmark;
    std::size_t depth = 0;
    std::size_t next = 0;
};
NodeOutline outlineOf(std::string_view encoded, std::size_t offset);

// Appends the node encoded at offset, which outline describes, to out at another depth; its other
// bytes are copied as they are.
void appendAtDepth(std::vector<unsigned char>& out, std::string_view encoded, std::size_t offset,
                   const NodeOutline& outline, std::size_t depth);

// What a tree is sorted by, read in place without copying: the texts are views into the encoding.
struct NodeSortFields {
    BookmarkNode::Kind kind = BookmarkNode::Kind::Bookmark;
    std::string_view title;
    std::string_view url;
    std::optional<std::int64_t> added;
    std::optional<std::int64_t> visited;
};
NodeSortFields sortFieldsOf(std::string_view encoded, std::size_t offset);
