#include "Utf8BlockReader.h"

#include "TextDecoder.h"
#include "Utf8Decoding.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

namespace {

// The bytes the first block must hold, unless the file is shorter, before the charset is known.
constexpr std::size_t CharsetWindow = 1024;

// The buffer is mapped from the system rather than taken from the heap: a request this large
// makes malloc merge every small chunk the last tree freed, which then made each string of the
// next tree slower to allocate.
char* mapBuffer(std::size_t size)
{
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char*>(mapped);
}

char* doubleBuffer(char* buffer, std::size_t size)
{
    void* mapped = ::mremap(buffer, size, size * 2, MREMAP_MAYMOVE);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char*>(mapped);
}

} // namespace

Utf8BlockReader::Utf8BlockReader(InputFile& file, std::size_t blockSize, HtmlTokenizerOptions options)
    : Utf8BlockReader(file, blockSize, file.size(), options)
{
}

Utf8BlockReader::Utf8BlockReader(InputFile& file, std::size_t blockSize, std::size_t expectedBytes,
                                 HtmlTokenizerOptions options)
    : file_(file), size_(std::max(blockSize, CharsetWindow)), builder_(expectedBytes), tokenizer_({}, options)
{
    // Never smaller than the window the charset is looked for in: the first block holds it.
    buffer_ = mapBuffer(size_);
    do
        fill();
    while (!atEnd_ && filled_ < CharsetWindow);
    begin_ = utf8TextStart(std::string_view(buffer_, filled_));
    checked_ = begin_.value_or(0);
}

Utf8BlockReader::~Utf8BlockReader()
{
    ::munmap(buffer_, size_);
}

void Utf8BlockReader::fill()
{
    const std::size_t got = file_.read(buffer_ + filled_, size_ - filled_);
    filled_ += got;
    atEnd_ = got == 0;
}

bool Utf8BlockReader::checkBlock()
{
    if (!begin_)
        return false;
    const std::size_t valid = wholeUtf8Prefix(std::string_view(buffer_ + checked_, filled_ - checked_));
    if (valid == std::string_view::npos || (atEnd_ && checked_ + valid != filled_)) {
        begin_.reset();
        return false;
    }
    checked_ += valid;
    return true;
}

void Utf8BlockReader::nextBlock(std::size_t keptFrom)
{
    // What is left goes to the front; a token longer than half the buffer doubles it.
    const std::size_t left = filled_ - keptFrom;
    std::memmove(buffer_, buffer_ + keptFrom, left);
    filled_ = left;
    checked_ -= keptFrom;
    begin_ = 0;
    if (left > size_ / 2) {
        buffer_ = doubleBuffer(buffer_, size_);
        size_ *= 2;
    }
    fill();
}

Utf8BlockReader::Step Utf8BlockReader::step()
{
    if (ended_)
        return Step::Ended;
    if (!checkBlock())
        return Step::NotUtf8;
    tokenizer_.continueWith(std::string_view(buffer_ + *begin_, checked_ - *begin_));
    builder_.take(tokenizer_, !atEnd_);
    if (atEnd_) {
        builder_.complete();
        ended_ = true;
        return Step::Ended;
    }
    nextBlock(*begin_ + tokenizer_.position());
    return Step::Read;
}

bool Utf8BlockReader::wholeFileIsUtf8(InputFile& file, std::size_t blockSize)
{
    // The same reads and checks as step()'s, keeping only a character cut at a block's end.
    Utf8BlockReader scan(file, blockSize, 0, {});
    for (;;) {
        if (!scan.checkBlock())
            return false;
        if (scan.atEnd_)
            return true;
        scan.nextBlock(scan.checked_);
    }
}
