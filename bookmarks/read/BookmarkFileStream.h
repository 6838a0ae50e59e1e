// A bookmark file's tree that grows as a writer walks it: the file is read block by block in a
// thread of its own (a large one in chunks on several threads, ParallelHtmlReader) while the
// writer walks what has been read, so that an export starts as soon as its first block is read (a
// pipe to "head -1" ends at once) and takes about as long as the longer of reading and writing
// rather than both.
#pragma once

#include "BookmarkTree.h"
#include "InputFile.h"
#include "ParallelHtmlReader.h"
#include "Utf8BlockReader.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class BookmarkFileStream
{
public:
    // The file ready to be walked, its root whole; nullptr when it has to be read whole instead
    // (readBookmarkFile): it is no regular file, or it is not UTF-8 from end to end, which only
    // the whole file tells, so that the charset is decided exactly as readBookmarkFile decides
    // it. Throws InOutError when the file cannot be opened or read.
    static std::unique_ptr<BookmarkFileStream> open(const std::string& fileName,
                                                    HtmlTokenizerOptions options = {});
    // The whole tree of a file large enough to be read on several threads, the same as
    // readBookmarkFile reads; nullopt when it has to be read as readBookmarkFile reads it: it is
    // smaller, no regular file, or not UTF-8 from end to end. Throws as open and a walk do.
    static std::optional<BookmarkTree> readWhole(const std::string& fileName,
                                                 HtmlTokenizerOptions options = {});
    // Stops the reading where it is.
    ~BookmarkFileStream();

    BookmarkFileStream(const BookmarkFileStream&) = delete;
    BookmarkFileStream& operator=(const BookmarkFileStream&) = delete;

    // Walking it waits for what is read; a failed read throws its InOutError from the cursor's
    // next(). It is walked once: the nodes a cursor has walked past are let go as it goes on, so
    // that the tree never holds the whole file.
    const BookmarkTree& tree() const { return walked_; }

private:
    // What one block of the file encoded to, handed from the reading thread to the walking one.
    using Block = ParallelHtmlReader::Block;

    explicit BookmarkFileStream(const std::string& fileName) : file_(fileName) {}
    bool readsInParallel() const;
    // Starts the reading, in parallel or in a thread of its own; false when the file has to be
    // read whole instead.
    bool start(HtmlTokenizerOptions options);
    // Reads and takes the next block into the reader's tree; false once the file is read.
    bool readBlock();
    // The reading thread: hands each block's nodes over, waiting while the walker is behind.
    void readAll();
    Block handOver();
    // The next block read, by either reader; nullopt once the file is read.
    std::optional<Block> nextBlock();
    // The walker's side: the next block's nodes into walked_; false after the last.
    bool walkOn();

    InputFile file_;
    std::optional<Utf8BlockReader> reader_;        // the reading thread's alone once it started
    std::unique_ptr<ParallelHtmlReader> parallel_; // a large file's reader, in place of reader_
    bool ended_ = false;
    std::size_t handedNodes_ = 1;
    BookmarkTree walked_; // the walker's alone

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> blocks_;                     // read and not yet walked
    std::vector<std::vector<unsigned char>> room_; // walked, for the next blocks to reuse
    bool readingDone_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread reading_;
};
