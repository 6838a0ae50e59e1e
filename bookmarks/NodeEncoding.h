// How a BookmarkTree encodes its nodes: one byte for the kind and the fields present, then the
// depth, the texts (a length and the bytes) and the numbers as variable-length integers (LEB128;
// dates zigzag, so that a date before 1970 stays short), a rare field's presence in a second byte.
#pragma once

#include "BookmarkTree.h"

#include <cstddef>
#include <string_view>
#include <vector>

// Appends the node at that depth; its parent is not kept, its folder being the last one before it
// at the depth above.
void encodeNode(std::vector<unsigned char>& encoded, const BookmarkNode& node, std::size_t depth);

// Decodes the node at offset into node, every field but parent, reusing its strings; returns the
// offset of the next node.
std::size_t decodeNode(std::string_view encoded, std::size_t offset, BookmarkNode& node);
