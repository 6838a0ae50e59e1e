#include "InputFile.h"

#include "ConversionErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
    struct stat info {
    };
    if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
        regular_ = true;
        size_ = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    }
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
