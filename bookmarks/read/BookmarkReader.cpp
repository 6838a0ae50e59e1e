/*
 * Turns text or a file into a BookmarkTree by one of two routes. A regular file is first tried as
 * UTF-8, block by block; when that gives no tree, or the input is not a regular file, the whole
 * input is read, decoded and passed to readBookmarks. The readBookmarkFile overloads differ only
 * in how they open the input and set the block size, and meet in readOpenFile.
 */
#include "BookmarkReader.h"

#include "HtmlTokenizer.h"
#include "InputFile.h"
#include "TextDecoder.h"
#include "TreeBuilder.h"
#include "Utf8BlockReader.h"

#include <optional>
#include <utility>

namespace {

// The tree of a regular file read block by block; nullopt when it must be decoded whole.
std::optional<BookmarkTree> readUtf8Blocks(InputFile& file, std::size_t blockSize,
                                           HtmlTokenizerOptions options)
{
    Utf8BlockReader reader(file, blockSize, options);
    for (;;) {
        switch (reader.step()) {
        case Utf8BlockReader::Step::Read:
            // Leaves the switch only, so the loop goes on to the next step.
            break;
        case Utf8BlockReader::Step::Ended:
            return reader.take();
        case Utf8BlockReader::Step::NotUtf8:
            return std::nullopt;
        }
    }
}

} // namespace

BookmarkTree readBookmarks(std::string_view text, HtmlTokenizerOptions options)
{
    TreeBuilder builder;
    HtmlTokenizer tokenizer(text, options);
    builder.take(tokenizer);
    return builder.finish();
}

namespace {

BookmarkTree readOpenFile(InputFile& file, std::size_t blockSize, std::string_view legacyCharset,
                          HtmlTokenizerOptions options)
{
    std::optional<BookmarkTree> tree;
    if (file.regular()) {
        tree = readUtf8Blocks(file, blockSize, options);
        // The failed attempt has already read part of the file, and decoding must start from the
        // first byte again.
        if (!tree)
            file.rewind();
    }
    if (!tree)
        tree = readBookmarks(decodeHtmlText(file.readAll(), legacyCharset), options);
    file.close();
    // Without the move, the dereferenced optional would be copied, whole tree included.
    return std::move(*tree);
}

} // namespace

BookmarkTree readBookmarkFile(int fd, std::string_view legacyCharset, HtmlTokenizerOptions options)
{
    InputFile file(fd);
    return readOpenFile(file, BookmarkFileBlock, legacyCharset, options);
}

BookmarkTree readBookmarkFile(const std::string& fileName, std::string_view legacyCharset,
                              HtmlTokenizerOptions options)
{
    return readBookmarkFile(fileName, BookmarkFileBlock, legacyCharset, options);
}

BookmarkTree readBookmarkFile(const std::string& fileName, std::size_t blockSize,
                              std::string_view legacyCharset, HtmlTokenizerOptions options)
{
    InputFile file(fileName);
    return readOpenFile(file, blockSize, legacyCharset, options);
}
