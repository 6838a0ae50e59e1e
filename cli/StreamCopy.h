// Standard input, which can be read only once (a pipe, a terminal, a file), kept as a file in
// memory of its own, so that the conversion service can read it as often as it needs: once to
// know its kind, then to convert it (and again for html with --stats).
#pragma once

#include <cstddef>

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

    // The copy's descriptor, which the service reads from its start each time.
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;
};
