/*
 * Copies what a descriptor still has to give into an anonymous file in memory and owns that file
 * until destruction. The writes leave the file offset at the end of the copy, so whoever reads the
 * descriptor has to seek back or read by position.
 */
#include "StreamCopy.h"

#include "AtomicFile.h"
#include "ConversionErrors.h"
#include "ConverterError.h"

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr std::size_t CopyBlockSize = 256 * 1024;

[[noreturn]] void throwInOutError()
{
    throw InOutError::fromErrno(errno);
}

void copyStream(int from, int to, std::size_t limit)
{
    std::vector<char> block(CopyBlockSize);
    std::size_t copied = 0;
    for (;;) {
        const ssize_t got = ::read(from, block.data(), block.size());
        // A signal that came before any byte was read is no failure: the same read is made again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwInOutError();
        if (got == 0)
            return;
        copied += static_cast<std::size_t>(got);
        if (copied > limit)
            throw ConverterError("input too large");
        writeAll(to, block.data(), static_cast<std::size_t>(got));
    }
}

} // namespace

StreamCopy::StreamCopy(int fd, std::size_t limit)
{
    fd_ = ::memfd_create("orvilane-convert input", MFD_CLOEXEC);
    if (fd_ < 0)
        throwInOutError();
    try {
        copyStream(fd, fd_, limit);
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

StreamCopy::~StreamCopy()
{
    ::close(fd_);
}
