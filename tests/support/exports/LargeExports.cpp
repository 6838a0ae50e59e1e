/*
 * Writes generated bookmark files of a chosen length to disk and returns their size in bytes. The
 * public functions build their text piece by piece and hand it to a BlockWriter, which gathers it
 * in memory and passes it on in large blocks. A writer must be ended with finish, which writes the
 * last partial block and gives the total.
 */
#include "LargeExports.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::size_t BlockSize = 4 * 1024 * 1024;

// Gathers what the generator makes and writes it a block at a time.
class BlockWriter
{
public:
    // The file is opened in binary mode, so the bytes counted are the bytes on disk. The
    // unique_ptr closes it on each way out, exceptions included, and does not call fclose when
    // opening failed.
    explicit BlockWriter(const std::string& fileName)
        : file_(std::fopen(fileName.c_str(), "wb"), &std::fclose)
    {
        if (!file_)
            throw std::runtime_error("cannot create " + fileName);
        // append adds the text before it tests the size, so a block can end a little over
        // BlockSize; the extra 4096 bytes let a short piece overshoot without a new allocation.
        block_.reserve(BlockSize + 4096);
    }

    void append(std::string_view text)
    {
        block_ += text;
        if (block_.size() >= BlockSize)
            flush();
    }

    // Destroying the writer only closes the file, so text still in block_ would be lost without
    // this call. The fflush makes an error in the stream's own buffer show up here as an
    // exception.
    std::size_t finish()
    {
        flush();
        if (std::fflush(file_.get()) != 0)
            throw std::runtime_error("cannot write a generated file");
        return written_;
    }

private:
    void flush()
    {
        if (std::fwrite(block_.data(), 1, block_.size(), file_.get()) != block_.size())
            throw std::runtime_error("cannot write a generated file");
        written_ += block_.size();
        block_.clear();
    }

    std::unique_ptr<std::FILE, decltype(&std::fclose)> file_;
    std::string block_;
    std::size_t written_ = 0;
};

// The size is the head plus count units: "<DL>" with three "<HR>" gives 4 + 3 * 4 = 16 bytes.
std::size_t writeRepeated(const std::string& fileName, std::string_view head, std::string_view unit,
                          std::size_t count)
{
    BlockWriter out(fileName);
    out.append(head);
    for (std::size_t i = 0; i < count; ++i)
        out.append(unit);
    return out.finish();
}

// The separator goes between words only, so three words have two separators and a count of 0 gives
// an empty string.
std::string words(std::mt19937& random, std::size_t count, char separator)
{
    static constexpr std::string_view Words[] = {
        "news",   "guide",  "recipe", "weather", "travel",  "linux",  "music", "review",
        "garden", "python", "maps",   "history", "science", "health", "sport", "library",
    };
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += separator;
        text += Words[random() % std::size(Words)];
    }
    return text;
}

} // namespace

std::size_t writeSeparatorFile(const std::string& fileName, std::size_t count)
{
    return writeRepeated(fileName, "<DL>", "<HR>", count);
}

std::size_t writeBareLinkFile(const std::string& fileName, std::size_t count)
{
    // A list to hold them, or the file would not be a bookmark file at all.
    return writeRepeated(fileName, "<DL>", "<A HREF=x>", count);
}

std::size_t writeRealisticFile(const std::string& fileName, std::size_t count)
{
    constexpr std::size_t FolderSize = 100;
    // The fixed seed makes each run of the same build write the same file for the same count.
    std::mt19937 random(20240501);
    BlockWriter out(fileName);
    out.append("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
               "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
               "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n");
    std::string line;
    for (std::size_t i = 0; i < count; ++i) {
        // Gives a value from 1500000000 to 1699999999. A folder that starts at this bookmark
        // shares the date.
        const std::string date = std::to_string(1500000000 + random() % 200000000);
        // A folder starts at bookmarks 0, 100, 200 and so on, and each but the first closes the
        // one before it. The last folder is closed after the loop.
        if (i % FolderSize == 0) {
            if (i > 0)
                out.append("    </DL><p>\n");
            out.append("    <DT><H3 ADD_DATE=\"" + date + "\" LAST_MODIFIED=\"" + date + "\">Folder " +
                       std::to_string(i / FolderSize) + "</H3>\n    <DL><p>\n");
        }
        line = "        <DT><A HREF=\"https://www." + words(random, 1, '-') +
               std::to_string(random() % 10000) + ".example.com/" + words(random, 2 + random() % 3, '/') +
               "/" + std::to_string(i) + "\" ADD_DATE=\"" + date + "\" LAST_MODIFIED=\"" + date + "\">" +
               words(random, 3 + random() % 4, ' ') + " " + std::to_string(i) + "</A>\n";
        if (random() % 20 == 0)
            line += "        <DD>" + words(random, 6, ' ') + "\n";
        out.append(line);
    }
    out.append("    </DL><p>\n</DL><p>\n");
    return out.finish();
}
