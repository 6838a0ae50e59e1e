#include "BookmarkReader.h"

#include "HtmlTokenizer.h"
#include "InputFile.h"
#include "TextDecoder.h"
#include "TreeBuilder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <utility>

namespace {

// The buffer of a file read block by block, mapped from the system rather than taken from the
// heap: a request this large makes malloc merge every small chunk the last tree freed, which
// then made each string of the next tree slower to allocate.
class BlockBuffer
{
public:
    explicit BlockBuffer(std::size_t size) : size_(size)
    {
        void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<char*>(mapped);
    }
    BlockBuffer(const BlockBuffer&) = delete;
    BlockBuffer& operator=(const BlockBuffer&) = delete;
    ~BlockBuffer() { ::munmap(data_, size_); }

    char* data() const { return data_; }
    std::size_t size() const { return size_; }

    void doubleSize()
    {
        void* mapped = ::mremap(data_, size_, size_ * 2, MREMAP_MAYMOVE);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<char*>(mapped);
        size_ *= 2;
    }

private:
    char* data_ = nullptr;
    std::size_t size_;
};

// The bytes the first block must hold, unless the file is shorter, before the charset is known.
constexpr std::size_t CharsetWindow = 1024;

// Reads a regular file block by block while building its tree, so that each block is checked
// as UTF-8 and tokenized while it is still in the processor's cache, and the file is never held
// whole: reading the file into one buffer took most of the time otherwise. nullopt when the file
// turns out not to be text that is its own bytes (another charset, or bytes that are not UTF-8):
// it is then decoded whole.
std::optional<BookmarkTree> readUtf8Blocks(InputFile& file, std::size_t blockSize)
{
    // Never smaller than the window the charset is looked for in: the first block holds it.
    BlockBuffer buffer(std::max(blockSize, CharsetWindow));
    std::size_t filled = 0;
    bool atEnd = false;
    const auto fill = [&] {
        const std::size_t got = file.read(buffer.data() + filled, buffer.size() - filled);
        filled += got;
        atEnd = got == 0;
    };
    do
        fill();
    while (!atEnd && filled < CharsetWindow);
    const std::optional<std::size_t> textStart = utf8TextStart(std::string_view(buffer.data(), filled));
    if (!textStart)
        return std::nullopt;

    std::size_t begin = *textStart; // the first byte not yet tokenized
    std::size_t checked = begin;    // the bytes before it are whole UTF-8
    TreeBuilder builder(file.size());
    HtmlTokenizer tokenizer({});
    for (;;) {
        const std::size_t valid =
            wholeUtf8Prefix(std::string_view(buffer.data() + checked, filled - checked));
        if (valid == std::string_view::npos || (atEnd && checked + valid != filled))
            return std::nullopt;
        checked += valid;
        tokenizer.continueWith(std::string_view(buffer.data() + begin, checked - begin));
        builder.take(tokenizer, !atEnd);
        if (atEnd)
            return builder.finish();
        // What is left goes to the front; a token longer than half the buffer doubles it.
        begin += tokenizer.position();
        const std::size_t left = filled - begin;
        std::memmove(buffer.data(), buffer.data() + begin, left);
        filled = left;
        checked -= begin;
        begin = 0;
        if (left > buffer.size() / 2)
            buffer.doubleSize();
        fill();
    }
}

} // namespace

BookmarkTree readBookmarks(std::string_view text)
{
    TreeBuilder builder;
    HtmlTokenizer tokenizer(text);
    builder.take(tokenizer);
    return builder.finish();
}

namespace {

BookmarkTree readOpenFile(InputFile& file, std::size_t blockSize, std::string_view legacyCharset)
{
    std::optional<BookmarkTree> tree;
    if (file.regular()) {
        tree = readUtf8Blocks(file, blockSize);
        if (!tree)
            file.rewind();
    }
    if (!tree)
        tree = readBookmarks(decodeHtmlText(file.readAll(), legacyCharset));
    file.close();
    return std::move(*tree);
}

} // namespace

BookmarkTree readBookmarkFile(int fd, std::string_view legacyCharset)
{
    InputFile file(fd);
    return readOpenFile(file, BookmarkFileBlock, legacyCharset);
}

BookmarkTree readBookmarkFile(const std::string& fileName, std::string_view legacyCharset)
{
    return readBookmarkFile(fileName, BookmarkFileBlock, legacyCharset);
}

BookmarkTree readBookmarkFile(const std::string& fileName, std::size_t blockSize,
                              std::string_view legacyCharset)
{
    InputFile file(fileName);
    return readOpenFile(file, blockSize, legacyCharset);
}
