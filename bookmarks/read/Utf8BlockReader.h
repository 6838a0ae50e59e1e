// Reads a regular file that is UTF-8 block by block while building its tree, so that each block is
// checked as UTF-8 and tokenized while it is still in the processor's cache, and the file is never
// held whole: reading the file into one buffer took most of the time otherwise.
#pragma once

#include "BookmarkTree.h"
#include "HtmlTokenizer.h"
#include "InputFile.h"
#include "TreeBuilder.h"

#include <cstddef>
#include <optional>

class Utf8BlockReader
{
public:
    enum class Step {
        Read,    // a block was taken and the next one read: the tree may have grown
        Ended,   // the file is read and its tree whole
        NotUtf8, // the file is not text that is its own bytes (another charset, or bytes that are
                 // not UTF-8): it must be decoded whole, and the tree is of no use
    };

    // Reads the first block of the file, from its start.
    Utf8BlockReader(InputFile& file, std::size_t blockSize, HtmlTokenizerOptions options = {});
    Utf8BlockReader(const Utf8BlockReader&) = delete;
    Utf8BlockReader& operator=(const Utf8BlockReader&) = delete;
    ~Utf8BlockReader();

    // Tokenizes the block read and reads the next one.
    Step step();

    BookmarkTree& tree() { return builder_.tree(); }
    const BookmarkTree& tree() const { return builder_.tree(); }
    const TreeBuilder& builder() const { return builder_; }
    BookmarkTree take() { return builder_.finish(); }

    // Whether reading the whole file from its start would end in Ended rather than NotUtf8, by
    // the same checks without building anything; the file is read to its end.
    static bool wholeFileIsUtf8(InputFile& file, std::size_t blockSize);

private:
    Utf8BlockReader(InputFile& file, std::size_t blockSize, std::size_t expectedBytes,
                    HtmlTokenizerOptions options);
    void fill();
    // Whether the bytes read are UTF-8 so far, a character cut at the end left for the next block.
    bool checkBlock();
    // Keeps the bytes from keptFrom on and reads more after them.
    void nextBlock(std::size_t keptFrom);

    InputFile& file_;
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::size_t filled_ = 0;
    bool atEnd_ = false;
    std::optional<std::size_t> begin_; // the first byte not yet tokenized; none when not UTF-8
    std::size_t checked_ = 0;          // the bytes before it are whole UTF-8
    bool ended_ = false;
    TreeBuilder builder_;
    HtmlTokenizer tokenizer_;
};
