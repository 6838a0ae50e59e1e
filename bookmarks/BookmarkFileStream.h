// A bookmark file's tree that grows as a writer walks it: the file is read a block at a time
// whenever a cursor comes to the last node read so far, so that an export starts as soon as its
// first block is read (a pipe to "head -1" ends at once) and the file is read and written in one
// pass while its bytes are still in the processor's cache.
#pragma once

#include "BookmarkTree.h"
#include "InputFile.h"
#include "Utf8BlockReader.h"

#include <memory>
#include <optional>
#include <string>

class BookmarkFileStream
{
public:
    // The file ready to be walked, its root whole; nullptr when it has to be read whole instead
    // (readBookmarkFile): it is no regular file, or it is not UTF-8 from end to end, which only
    // the whole file tells, so that the charset is decided exactly as readBookmarkFile decides
    // it. Throws InOutError when the file cannot be opened or read.
    static std::unique_ptr<BookmarkFileStream> open(const std::string& fileName);

    BookmarkFileStream(const BookmarkFileStream&) = delete;
    BookmarkFileStream& operator=(const BookmarkFileStream&) = delete;

    // Walking it reads on; a failed read throws InOutError from the cursor's next(). It is walked
    // once: the nodes a cursor has walked past are let go as it reads on, so that the tree never
    // holds the whole file.
    const BookmarkTree& tree() const { return reader_->tree(); }

private:
    explicit BookmarkFileStream(const std::string& fileName) : file_(fileName) {}
    // Reads and takes the next block; false once the file is read.
    bool readBlock();

    InputFile file_;
    std::optional<Utf8BlockReader> reader_;
    bool ended_ = false;
};
