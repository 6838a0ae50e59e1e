// Standard input, which can be read only once (a pipe, a terminal, a file), kept as a file
// of its own, so that the converter, which opens its input by name, can read it as often as it
// needs: once to know it is a bookmark file, then to convert it (and again for html with --stats).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// A copy is kept in memory, and an endless stream (a pipe from /dev/zero) would take all of it:
// more than this stops with "input too large". A file that large can still be converted by its
// name, which is read from disk.
constexpr std::size_t StreamCopyLimit = std::size_t{4} << 30;

class StreamCopy
{
public:
    // Reads all that the descriptor gives into an anonymous file in memory; throws InOutError
    // when it cannot be read, ConverterError when it gives more than limit bytes.
    explicit StreamCopy(int fd, std::size_t limit = StreamCopyLimit);
    ~StreamCopy();
    StreamCopy(const StreamCopy&) = delete;
    StreamCopy& operator=(const StreamCopy&) = delete;

    // A name that opens the whole copy from its start, as often as it is opened.
    const std::string& fileName() const { return fileName_; }

private:
    int fd_ = -1;
    std::string fileName_;
};
