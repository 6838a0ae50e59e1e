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

// Where the chunks of a file lie: chunk k from the boundary at or after nominal(k) to the one at or
// after nominal(k + 1), the last to the end of the file. The first is smaller, for the writing to
// start soon.
struct ChunkLayout {
    std::size_t first = 0;
    std::size_t size = 0;
    std::size_t count = 0;

    ChunkLayout(std::size_t fileSize, std::size_t firstSize, std::size_t chunkSize)
        : first(firstSize), size(chunkSize),
          count(fileSize <= firstSize ? 1 : 1 + (fileSize - firstSize + chunkSize - 1) / chunkSize)
    {
    }
    std::size_t nominal(std::size_t index) const { return index == 0 ? 0 : first + (index - 1) * size; }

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

// Up to size bytes of the file open at fd from offset on; fewer only where it ends. Throws
// InOutError.
std::size_t readFileAt(int fd, char* at, std::size_t size, std::size_t offset);

// Reads chunk index of the file open at fd; textStart is where the first chunk's text starts
// (after a byte-order mark). Never throws: a failure is kept in the chunk. The bytes are read into
// text and the nodes encoded into room, both kept from chunk to chunk: fresh pages for each
// chunk cost more than its reading.
HtmlChunk readHtmlChunk(int fd, const ChunkLayout& layout, std::size_t index, std::size_t textStart,
                        HtmlTokenizerOptions options, std::string& text, std::vector<unsigned char> room);
