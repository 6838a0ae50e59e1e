#include "InputFile.h"

#include "ConversionErrors.h"
#include "HugePages.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Whether an open file is an ordinary one, and its size then.
void describe(int fd, bool& regular, std::size_t& size)
{
    struct stat info {
    };
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        regular = true;
        size = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    }
}

} // namespace

InputFile::InputFile(int fd)
{
    fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0)
        throw InOutError::fromErrno(errno);
    describe(fd_, regular_, size_);
    // A duplicate shares the position of the caller's descriptor, which an earlier reading moved.
    if (regular_)
        rewind();
}

InputFile::InputFile(const std::string& fileName)
{
    // The system would silently open the name up to an embedded NUL: a different file.
    if (fileName.find('\0') != std::string::npos)
        throw InOutError(3, EINVAL);
    do {
        fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        throw InOutError::fromErrno(errno);
    describe(fd_, regular_, size_);
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t InputFile::read(char* at, std::size_t size)
{
    ssize_t got;
    do {
        got = ::read(fd_, at, size);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        throw InOutError::fromErrno(errno);
    return static_cast<std::size_t>(got);
}

std::size_t InputFile::readFull(char* at, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const std::size_t piece = read(at + got, size - got);
        if (piece == 0)
            break;
        got += piece;
    }
    return got;
}

std::string InputFile::readAll(std::size_t spare)
{
    // Room for the whole file and one byte more, so that the read that finds the end needs no
    // second buffer; a pipe or a growing file doubles it.
    const std::size_t room = size_ > 0 ? size_ + 1 : 64 * 1024;
    std::string bytes;
    bytes.reserve(room + spare);
    adviseHugePages(bytes.data(), bytes.capacity());
    bytes.resize(room);
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size())
            bytes.resize(bytes.size() * 2);
        const std::size_t got = read(bytes.data() + size, bytes.size() - size);
        if (got == 0)
            break;
        size += got;
    }
    bytes.resize(size);
    return bytes;
}

void InputFile::rewind()
{
    if (::lseek(fd_, 0, SEEK_SET) != 0)
        throw InOutError::fromErrno(errno);
}

void InputFile::close()
{
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        throw InOutError::fromErrno(errno);
}
