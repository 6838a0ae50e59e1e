#include "BookmarkFileReader.h"

#include "ByteScan.h"
#include "ConversionErrors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char CtrlZ = 26;

} // namespace

BookmarkFileReader::BookmarkFileReader(const std::string& fileName, std::size_t blockSize)
    : block_(blockSize == 0 ? 1 : blockSize)
{
    // The system would silently open the name up to an embedded NUL: a different file.
    if (fileName.find('\0') != std::string::npos)
        throw InOutError(3);
    do {
        fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        throw InOutError(InOutError::codeFromErrno(errno));
}

BookmarkFileReader::~BookmarkFileReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void BookmarkFileReader::close()
{
    const int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        throw InOutError(InOutError::codeFromErrno(errno));
}

bool BookmarkFileReader::fillBlock()
{
    pos_ = end_ = 0;
    if (atEnd_)
        return false;
    ssize_t got;
    do {
        got = ::read(fd_, block_.data(), block_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        throw InOutError(InOutError::codeFromErrno(errno));
    if (got == 0) {
        atEnd_ = true;
        return false;
    }
    end_ = static_cast<std::size_t>(got);
    if (const void* z = std::memchr(block_.data(), CtrlZ, end_)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(z) - block_.data());
        atEnd_ = true;
    }
    return end_ > 0;
}

// Position of the next CR or LF at or after pos_, end_ when there is none.
std::size_t BookmarkFileReader::nextLineEnd() const
{
    return pos_ + findEitherByte(block_.data() + pos_, end_ - pos_, '\r', '\n');
}

bool BookmarkFileReader::nextLine(std::string_view& line)
{
    carry_.clear();
    bool carrying = false;
    for (;;) {
        if (pos_ == end_ && !fillBlock()) {
            // A last line without a line end is a line; a final line end adds none.
            line = carry_;
            return carrying;
        }
        if (skipLf_) {
            skipLf_ = false;
            if (block_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        const std::size_t start = pos_;
        const std::size_t eol = nextLineEnd();
        if (eol == end_) {
            carry_.append(block_.data() + start, end_ - start);
            carrying = true;
            pos_ = end_;
            continue;
        }
        pos_ = eol + 1;
        if (block_[eol] == '\r') {
            if (pos_ < end_) {
                if (block_[pos_] == '\n')
                    ++pos_;
            } else {
                skipLf_ = true;
            }
        }
        const std::string_view piece(block_.data() + start, eol - start);
        if (!carrying) {
            line = piece;
            return true;
        }
        carry_.append(piece);
        line = carry_;
        return true;
    }
}
