// Reads a large UTF-8 bookmark file in chunks on several threads and hands its nodes over in file
// order, exactly as the sequential reading (Utf8BlockReader) gives them.
//
// Each chunk after the first is read from the state an ordinary line starts in (outside any tag,
// nothing being read, inside folders whose depth is not yet known: HtmlChunk). The chunks are
// joined in order, each only where what it assumed held at the end of the one before; its depths
// are then moved to the file's. Where a chunk cannot be joined (a tag or a comment across its
// start, a <DD> that describes the bookmark before it, a folder closed that it could not know
// of), the rest of the file is read sequentially from its start, the nodes already handed over
// skipped, so that the nodes are always the sequential reading's.
#pragma once

#include "BookmarkTree.h"
#include "HtmlChunk.h"
#include "HtmlToken.h"
#include "InputFile.h"
#include "Utf8BlockReader.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

// What a reader says of a file that stopped being UTF-8 while it was read.
inline constexpr std::string_view FileChangedWhileRead = "the file changed while it was read";

class ParallelHtmlReader
{
public:
    // Nodes handed over, encoded as BookmarkTree::takeOverEncoded takes them, their depths off by
    // depthShift.
    struct Block {
        std::vector<unsigned char> encoded;
        std::size_t nodes = 0;
        std::ptrdiff_t depthShift = 0;
    };

    // Whether the file is UTF-8 from end to end, as Utf8BlockReader::wholeFileIsUtf8 finds it,
    // with a piece of it checked on each of that many threads. Throws InOutError.
    static bool wholeFileIsUtf8(InputFile& file, unsigned threads);

    // Starts reading file, a regular file found to be UTF-8 as a whole, on that many threads.
    ParallelHtmlReader(InputFile& file, HtmlTokenizerOptions options, std::size_t chunkSize,
                       unsigned threads);
    ~ParallelHtmlReader();
    ParallelHtmlReader(const ParallelHtmlReader&) = delete;
    ParallelHtmlReader& operator=(const ParallelHtmlReader&) = delete;

    // The root with the title the whole file gives it, read before any node is handed over.
    const BookmarkNode& root();
    // The next nodes; nullopt after the last. Throws as the sequential reading does: InOutError
    // for a failed read, std::runtime_error for a file that changed.
    std::optional<Block> next();

    // Room a block handed over took, walked and let go, for the next chunks to encode into; from
    // any thread.
    void reuse(std::vector<unsigned char> room);

    // Whether a chunk could not be joined, and the rest was read sequentially: for the tests.
    bool readSequentially() const { return sequential_.has_value(); }

private:
    void work();
    HtmlChunk waitFor(std::size_t index);
    void stopWorkers();
    bool followsClean(const HtmlChunk& chunk) const;
    bool joinAfter(HtmlChunk& chunk);
    // The chunk held handed over: its nodes, none for an empty one; the reading ends with the last.
    std::optional<Block> handOver();
    void startSequential();
    std::optional<Block> nextSequential();

    InputFile& file_;
    HtmlTokenizerOptions options_;
    ChunkLayout layout_;
    std::size_t textStart_ = 0;
    std::size_t window_ = 0; // chunks read ahead of the joining at most

    // The joining's own.
    std::optional<BookmarkNode> root_;
    std::deque<Block> ready_;
    std::size_t handed_ = 0;
    // The chunk joined last, handed over once a later one is known to start where it ends and
    // to decide whether a <DD> describes its last bookmark.
    std::optional<HtmlChunk> held_;
    // The file's state at the end of the chunk held: the lists of each open folder, the root
    // first; whether a <DD> would describe the last bookmark; whether the chunk ended clean.
    std::vector<std::size_t> lists_;
    bool describable_ = false;
    bool endedClean_ = false;
    // The sequential reading, once a chunk could not be joined, and the nodes it is yet to skip.
    std::optional<Utf8BlockReader> sequential_;
    std::size_t sequentialNodes_ = 1;
    std::size_t skip_ = 0;
    bool sequentialEnded_ = false;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::size_t, HtmlChunk> read_;
    std::vector<std::vector<unsigned char>> rooms_;
    std::size_t nextChunk_ = 0;
    std::size_t joined_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
