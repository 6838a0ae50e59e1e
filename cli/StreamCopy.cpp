#include "StreamCopy.h"

#include "AtomicFile.h"
#include "ConversionErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr std::size_t CopyBlockSize = 256 * 1024;

[[noreturn]] void throwInOutError()
{
    throw InOutError::fromErrno(errno);
}

void copyStream(int from, int to)
{
    std::vector<char> block(CopyBlockSize);
    for (;;) {
        const ssize_t got = ::read(from, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwInOutError();
        if (got == 0)
            return;
        writeAll(to, block.data(), static_cast<std::size_t>(got));
    }
}

} // namespace

StreamCopy::StreamCopy(int fd)
{
    fd_ = ::memfd_create("orvilane-convert input", MFD_CLOEXEC);
    if (fd_ < 0)
        throwInOutError();
    try {
        copyStream(fd, fd_);
    } catch (...) {
        ::close(fd_);
        throw;
    }
    // Opening a descriptor's /proc entry opens the file anew, at its start.
    fileName_ = "/proc/self/fd/" + std::to_string(fd_);
}

StreamCopy::~StreamCopy()
{
    ::close(fd_);
}

std::unique_ptr<StreamCopy> StreamCopy::ofNamedStream(const std::string& fileName)
{
    struct stat status;
    if (::stat(fileName.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))
        return nullptr;
    int fd;
    do {
        fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwInOutError();
    try {
        auto copy = std::make_unique<StreamCopy>(fd);
        ::close(fd);
        return copy;
    } catch (...) {
        ::close(fd);
        throw;
    }
}
