/*
 * Drains standard input into an anonymous file in memory and gives out a /proc path through which
 * that file can be opened by name. The constructor makes the descriptor, copies block by block
 * until the input ends, and builds the name last. The name leads to the copy only while the object
 * lives, as the destructor closes the descriptor it refers to.
 */
#include "StandardInputFile.h"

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
    throw InOutError(InOutError::codeFromErrno(errno));
}

void copyStandardInputTo(int fd, std::size_t limit)
{
    std::vector<char> block(CopyBlockSize);
    std::size_t copied = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwInOutError();
        if (got == 0)
            return;
        copied += static_cast<std::size_t>(got);
        // Tested before the write, so the copy never grows past limit; an input of exactly limit
        // bytes passes.
        if (copied > limit)
            throw ConverterError("input too large");
        writeAll(fd, block.data(), static_cast<std::size_t>(got));
    }
}

} // namespace

StandardInputFile::StandardInputFile(std::size_t limit)
{
    fd_ = ::memfd_create("orvilane-convert standard input", MFD_CLOEXEC);
    if (fd_ < 0)
        throwInOutError();
    // The destructor does not run when the constructor throws, so the descriptor has to be closed
    // here.
    try {
        copyStandardInputTo(fd_, limit);
    } catch (...) {
        ::close(fd_);
        throw;
    }
    // Opening a descriptor's /proc entry opens the file anew, at its start.
    fileName_ = "/proc/self/fd/" + std::to_string(fd_);
}

StandardInputFile::~StandardInputFile()
{
    ::close(fd_);
}
