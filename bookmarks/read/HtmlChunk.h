// One chunk of a large UTF-8 bookmark file, read on a thread of its own: its bytes between two
// boundaries, each chosen the same way by the chunks on either side of it, tokenized and built
// into nodes from the state an ordinary line starts in. ParallelHtmlReader joins the chunks in
// order where that state held.
#pragma once

#include "BookmarkTree.h"
#include "HtmlToken.h"
#include "TreeBuilder.h"

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

// Where the chunks of a file lie: chunk k from the boundary at or after k * size to the one at or
// after (k + 1) * size, the last to the end of the file.
struct ChunkLayout {
    std::size_t size = 0;
    std::size_t count = 0;
    // The folders a chunk after the first assumes it starts in: more than any real file nests,
    // few enough that most depths still take one byte.
    static constexpr std::size_t AssumedFolders = 64;
};

struct HtmlChunk {
    std::vector<unsigned char> encoded;
    std::size_t nodes = 0;
    std::ptrdiff_t depthShift = 0; // what its depths are off by, once joined
    // Why the chunk cannot be joined: it could not be read (the sequential reading then says
    // why, as it would have); it is not the whole of UTF-8 characters.
    std::exception_ptr failure;
    bool unreadable = false;
    // Whether the chunk ends the file; whether its end is the start of an ordinary line to the
    // next chunk: nothing in a tag, comment or raw text, no title or text being read.
    bool last = false;
    bool endsClean = false;
    // The first chunk's root, which holds the file's title when rootTitleSeen.
    BookmarkNode root;
    bool rootTitleSeen = false;
    TreeBuilder::ChunkState state;
};

// Reads chunk index of the file open at fd; textStart is where the first chunk's text starts
// (after a byte-order mark). Never throws: a failure is kept in the chunk. The bytes are read into
// text and the nodes encoded into room, both kept from chunk to chunk: fresh pages for each
// chunk cost more than its reading.
HtmlChunk readHtmlChunk(int fd, const ChunkLayout& layout, std::size_t index, std::size_t textStart,
                        HtmlTokenizerOptions options, std::string& text, std::vector<unsigned char> room);
