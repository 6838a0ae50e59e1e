// A file opened for reading, with the engine's errors: opening, reading and closing each throw
// InOutError with the code of what went wrong. The file is closed once whatever happens; close()
// reports a close that fails, the destructor closes silently, for runs stopped by an error.
#pragma once

#include <cstddef>
#include <string>

class InputFile
{
public:
    explicit InputFile(const std::string& fileName);
    // An open descriptor read from its first byte, through a duplicate of its own: the caller
    // keeps fd and closes it. Standard input kept in memory is read this way, with no name.
    explicit InputFile(int fd);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Whether it is an ordinary file, and its size as the system gave it when opened (0 when
    // unknown or not an ordinary file).
    bool regular() const { return regular_; }
    std::size_t size() const { return size_; }
    // The open descriptor, for a reader that reads it through a duplicate of its own.
    int descriptor() const { return fd_; }

    // Up to size bytes into at; 0 at the end of the file.
    std::size_t read(char* at, std::size_t size);
    // Up to size bytes, fewer only where the file ends: a pipe may give less in one read.
    std::size_t readFull(char* at, std::size_t size);
    // All the bytes from here to the end, with at least spare bytes of capacity after them where
    // the file's size is known, for a parser that reads past the end.
    std::string readAll(std::size_t spare = 0);
    // Back to the first byte; ordinary files only.
    void rewind();
    void close();

private:
    int fd_ = -1;
    bool regular_ = false;
    std::size_t size_ = 0;
};
