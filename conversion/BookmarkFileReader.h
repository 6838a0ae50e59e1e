// Reads a bookmark file as lines of text, in large blocks.
//
// A line ends at CR, at LF, or at CR LF taken as one; the file ends at its physical end or at the
// first Ctrl-Z, and nothing after a Ctrl-Z is read. Lines keep every byte, however long.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class BookmarkFileReader
{
public:
    static constexpr std::size_t DefaultBlockSize = 256 * 1024;

    // Opens the file; throws InOutError when it cannot be opened.
    explicit BookmarkFileReader(const std::string& fileName, std::size_t blockSize = DefaultBlockSize);
    ~BookmarkFileReader();
    BookmarkFileReader(const BookmarkFileReader&) = delete;
    BookmarkFileReader& operator=(const BookmarkFileReader&) = delete;

    // Sets line to the next line, which stays valid until the next call; false at the end of
    // the file. Throws InOutError when a read fails.
    bool nextLine(std::string_view& line);

    // Closes the file; throws InOutError when the close fails. The destructor closes a file
    // that is still open without a word, for runs stopped by an error.
    void close();

private:
    bool fillBlock();
    std::size_t nextLineEnd() const;

    int fd_ = -1;
    std::vector<char> block_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;  // physical end or Ctrl-Z seen: nothing more is read
    bool skipLf_ = false; // a CR ended the last block: a LF starting the next belongs to it
    std::string carry_;   // a line that runs across blocks
};
