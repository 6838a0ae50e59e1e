/*
 * Cuts a file into lines block by block. fillBlock reads a block and has the positions of its line
 * ends, Ctrl-Z and brackets listed in stops_; nextLine walks that list, keeping nextStop_ in step
 * with pos_. A line that lies in one block is returned as a view into the block, and one that
 * crosses blocks is gathered in carry_, so the next call may overwrite either.
 */
#include "BookmarkFileReader.h"

#include "ByteScan.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char CtrlZ = 26;

// The stops are kept as 32-bit indexes into the block.
constexpr std::size_t MaxBlockSize = std::size_t{1} << 30;

} // namespace

// A block size of 0 becomes 1. There is one stop entry for each byte, so even a block made up only
// of stops fits.
BookmarkFileReader::BookmarkFileReader(const std::string& fileName, std::size_t blockSize)
    : file_(fileName), block_(std::clamp<std::size_t>(blockSize, 1, MaxBlockSize)),
      stops_(std::make_unique_for_overwrite<std::uint32_t[]>(block_.size()))
{
}

BookmarkFileReader::BookmarkFileReader(int fd, std::size_t blockSize)
    : file_(fd), block_(std::clamp<std::size_t>(blockSize, 1, MaxBlockSize)),
      stops_(std::make_unique_for_overwrite<std::uint32_t[]>(block_.size()))
{
}

void BookmarkFileReader::close()
{
    file_.close();
}

bool BookmarkFileReader::fillBlock()
{
    // Emptied before the end is tested, so that once the file has ended further calls to nextLine
    // keep returning false.
    pos_ = end_ = 0;
    stopCount_ = nextStop_ = 0;
    if (atEnd_)
        return false;
    end_ = file_.read(block_.data(), block_.size());
    if (end_ == 0) {
        atEnd_ = true;
        return false;
    }
    stopCount_ = findReaderStops(block_.data(), end_, stops_.get());
    return true;
}

void BookmarkFileReader::noteCtrlZ(bool bytesFollowInBlock)
{
    char probe;
    // When Ctrl-Z is the block's last byte, one more byte must be read to learn whether anything
    // follows. Losing it does no harm, as reading ends here.
    if (bytesFollowInBlock || file_.read(&probe, 1) > 0)
        ctrlZCutLine_ = linesRead_ + 1;
}

bool BookmarkFileReader::nextLine(std::string_view& line)
{
    TagMarks marks;
    return nextLine(line, marks);
}

bool BookmarkFileReader::nextLine(std::string_view& line, TagMarks& marks)
{
    carry_.clear();
    bool carrying = false;
    for (;;) {
        if (pos_ == end_ && !fillBlock()) {
            // A last line without a line end is a line; a final line end adds none.
            line = carry_;
            marks = TagMarks::of(line);
            linesRead_ += carrying;
            return carrying;
        }
        if (skipLf_) {
            skipLf_ = false;
            if (block_[pos_] == '\n') {
                ++pos_;
                // The LF is also listed as a stop, so it is passed there too; otherwise it would
                // end an empty line. The loop restarts because the LF may have been the whole
                // block.
                ++nextStop_;
                continue;
            }
        }
        const std::size_t start = pos_;
        // The rest of the block, which the marks are noted on: see TagMarks::note.
        const std::string_view rest(block_.data() + start, end_ - start);
        marks = {};
        std::size_t eol = end_;
        while (nextStop_ < stopCount_) {
            const std::size_t stop = stops_[nextStop_++];
            const char c = block_[stop];
            if (c == '\r' || c == '\n') {
                eol = stop;
                break;
            }
            if (c == CtrlZ) {
                noteCtrlZ(stop + 1 < end_);
                // Cutting the block at the Ctrl-Z makes it look like a block without a line end.
                // With "abc", Ctrl-Z, "def", end_ becomes 3, "abc" goes to carry_, and the next
                // fillBlock returns false, so "abc" comes out as the last line.
                end_ = eol = stop;
                atEnd_ = true;
                stopCount_ = nextStop_;
                break;
            }
            marks.note(rest, stop - start);
        }
        // A line end that was found lies below end_, so equality means the line goes on into the
        // next block or ends with the file.
        if (eol == end_) {
            if (start < end_) {
                carry_.append(block_.data() + start, end_ - start);
                carrying = true;
            }
            pos_ = end_;
            continue;
        }
        pos_ = eol + 1;
        if (block_[eol] == '\r') {
            if (pos_ < end_) {
                if (block_[pos_] == '\n') {
                    ++pos_;
                    ++nextStop_;
                }
            } else {
                skipLf_ = true;
            }
        }
        const std::string_view piece(block_.data() + start, eol - start);
        ++linesRead_;
        if (!carrying) {
            line = piece;
            return true;
        }
        // A line that ran across blocks has its marks found on it whole.
        carry_.append(piece);
        line = carry_;
        marks = TagMarks::of(line);
        return true;
    }
}
