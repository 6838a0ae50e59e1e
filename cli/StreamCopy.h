// An input that can be read only once (standard input, a pipe, a FIFO, a terminal) kept as a file
// of its own, so that the converter, which opens its input by name, can read it as often as it
// needs: once to know it is a bookmark file, then to convert it (and again for html with --stats).
#pragma once

#include <memory>
#include <string>

class StreamCopy
{
public:
    // Reads all that the descriptor gives into an anonymous file in memory; throws InOutError
    // when it cannot be read.
    explicit StreamCopy(int fd);
    ~StreamCopy();
    StreamCopy(const StreamCopy&) = delete;
    StreamCopy& operator=(const StreamCopy&) = delete;

    // A copy of the named input when it is a stream; none for an ordinary file or a folder, which
    // are read by name, nor for a name that cannot be opened, whose error the reading reports.
    static std::unique_ptr<StreamCopy> ofNamedStream(const std::string& fileName);

    // A name that opens the whole copy from its start, as often as it is opened.
    const std::string& fileName() const { return fileName_; }

private:
    int fd_ = -1;
    std::string fileName_;
};
