// Reads a bookmark file as lines of text, in large blocks.
//
// A line ends at CR, at LF, or at CR LF taken as one; the file ends at its physical end or at the
// first Ctrl-Z, and nothing after a Ctrl-Z is read. Lines keep every byte, however long.
// Each block is read for the bytes that end a line and the brackets of the line rule's tag marks
// in one pass, so that each line comes with its marks.
#pragma once

#include "InputFile.h"
#include "TagMarks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BookmarkFileReader
{
public:
    static constexpr std::size_t DefaultBlockSize = 256 * 1024;

    // Opens the file; throws InOutError when it cannot be opened.
    explicit BookmarkFileReader(const std::string& fileName, std::size_t blockSize = DefaultBlockSize);
    // Reads an open descriptor from its start (see InputFile).
    explicit BookmarkFileReader(int fd, std::size_t blockSize = DefaultBlockSize);
    BookmarkFileReader(const BookmarkFileReader&) = delete;
    BookmarkFileReader& operator=(const BookmarkFileReader&) = delete;

    // Sets line to the next line, which stays valid until the next call; false at the end of
    // the file. Throws InOutError when a read fails.
    bool nextLine(std::string_view& line);
    // The same with the line's tag marks.
    bool nextLine(std::string_view& line, TagMarks& marks);

    // The number of the line (from 1) holding a Ctrl-Z that ended the file while bytes still
    // followed it, once the reader has reached it; 0 while none has. A Ctrl-Z as the very last
    // byte, the old end-of-file mark, cuts nothing off and is not reported.
    std::size_t ctrlZCutLine() const { return ctrlZCutLine_; }

    // Closes the file; throws InOutError when the close fails. The destructor closes a file
    // that is still open without a word, for runs stopped by an error.
    void close();

private:
    bool fillBlock();
    void noteCtrlZ(bool bytesFollowInBlock);

    InputFile file_;
    std::vector<char> block_;
    std::unique_ptr<std::uint32_t[]> stops_; // where the block's line ends, Ctrl-Z and brackets are
    std::size_t stopCount_ = 0;
    std::size_t nextStop_ = 0;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;  // physical end or Ctrl-Z seen: nothing more is read
    bool skipLf_ = false; // a CR ended the last block: a LF starting the next belongs to it
    std::string carry_;   // a line that runs across blocks
    std::size_t linesRead_ = 0;
    std::size_t ctrlZCutLine_ = 0;
};
