#include "ParallelHtmlReader.h"

#include "BookmarkReader.h"
#include "NodeEncoding.h"
#include "QuietThread.h"
#include "TextDecoder.h"
#include "Utf8Decoding.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace {

// The bytes the charset is decided on, as Utf8BlockReader decides it.
constexpr std::size_t CharsetWindow = 1024;

// Where the first chunk's text starts: after a byte-order mark; nullopt when the file's start says
// it is not read as UTF-8 (the sequential reading then says why).
std::optional<std::size_t> textStartOf(int fd)
{
    std::string head(CharsetWindow, '\0');
    head.resize(readFileAt(fd, head.data(), head.size(), 0));
    return utf8TextStart(head);
}

// The first character's start at or after offset: past at most three continuation bytes, which
// is all a character has.
std::size_t characterStart(int fd, std::size_t offset)
{
    char bytes[3];
    const std::size_t got = readFileAt(fd, bytes, sizeof bytes, offset);
    std::size_t skipped = 0;
    while (skipped < got && (static_cast<unsigned char>(bytes[skipped]) & 0xC0) == 0x80)
        ++skipped;
    return offset + skipped;
}

// Whether the bytes from begin to end (to the end of the file, when none) are whole UTF-8
// characters, read block by block as Utf8BlockReader reads them.
bool isUtf8Piece(int fd, std::size_t begin, std::optional<std::size_t> end)
{
    std::string block(BookmarkFileBlock, '\0');
    std::size_t kept = 0; // the start of a character cut at the last block's end
    for (std::size_t at = begin;;) {
        const std::size_t wanted = std::min(block.size() - kept, end ? *end - at : block.size());
        const std::size_t got = wanted == 0 ? 0 : readFileAt(fd, block.data() + kept, wanted, at);
        if (got == 0)
            return kept == 0;
        at += got;
        const std::size_t filled = kept + got;
        const std::size_t whole = wholeUtf8Prefix(std::string_view(block.data(), filled));
        if (whole == std::string_view::npos)
            return false;
        kept = filled - whole;
        std::memmove(block.data(), block.data() + whole, kept);
    }
}

// The encoding from the node after the first skip nodes on.
void dropNodes(ParallelHtmlReader::Block& block, std::size_t skip)
{
    const std::string_view encoded(reinterpret_cast<const char*>(block.encoded.data()), block.encoded.size());
    std::size_t offset = 0;
    BookmarkNode node;
    for (std::size_t i = 0; i < skip; ++i)
        offset = decodeNode(encoded, offset, node);
    block.encoded.erase(block.encoded.begin(), block.encoded.begin() + static_cast<std::ptrdiff_t>(offset));
    block.nodes -= skip;
}

} // namespace

ParallelHtmlReader::ParallelHtmlReader(InputFile& file, HtmlTokenizerOptions options, std::size_t chunkSize,
                                       unsigned threads)
    : file_(file), options_(options), layout_(file.size(), std::min(chunkSize, BookmarkFileBlock), chunkSize),
      window_(std::size_t{threads} + 2)
{
    const std::optional<std::size_t> start = textStartOf(file.descriptor());
    if (!start) {
        startSequential();
        return;
    }
    textStart_ = *start;
    workers_.reserve(threads); // a started thread is never dropped for want of room
    try {
        for (unsigned i = 0; i < threads; ++i)
            workers_.push_back(startQuietThread([this] { work(); }));
    } catch (const std::system_error&) {
        // No thread to be had: the threads started stop, and the file is read as it would be
        // without them.
        startSequential();
    }
}

bool ParallelHtmlReader::wholeFileIsUtf8(InputFile& file, unsigned threads)
{
    const int fd = file.descriptor();
    const std::optional<std::size_t> start = textStartOf(fd);
    if (!start)
        return false;
    // Piece k from the character start at or after its share of the file; the last to the end.
    const std::size_t size = std::max(file.size(), *start);
    std::vector<std::size_t> begins{*start};
    for (unsigned k = 1; k < threads; ++k)
        begins.push_back(std::max(begins.back(), characterStart(fd, *start + (size - *start) / threads * k)));
    std::vector<char> whole(threads, 0);
    std::vector<std::exception_ptr> failures(threads);
    std::vector<std::thread> checks;
    checks.reserve(threads); // a started thread is never dropped for want of room
    try {
        for (unsigned k = 0; k < threads; ++k)
            checks.push_back(startQuietThread([&, k] {
                try {
                    const std::optional<std::size_t> end =
                        k + 1 < threads ? std::optional(begins[k + 1]) : std::nullopt;
                    whole[k] = isUtf8Piece(fd, begins[k], end);
                } catch (...) {
                    failures[k] = std::current_exception();
                }
            }));
    } catch (const std::system_error&) {
        for (std::thread& check : checks)
            check.join();
        return Utf8BlockReader::wholeFileIsUtf8(file, BookmarkFileBlock);
    }
    for (std::thread& check : checks)
        check.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return std::all_of(whole.begin(), whole.end(), [](char piece) { return piece != 0; });
}

ParallelHtmlReader::~ParallelHtmlReader()
{
    stopWorkers();
}

void ParallelHtmlReader::work()
{
    std::string text;
    for (;;) {
        std::size_t index = 0;
        std::vector<unsigned char> room;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || nextChunk_ < joined_ + window_; });
            if (stopping_ || nextChunk_ >= layout_.count)
                return;
            index = nextChunk_++;
            if (!rooms_.empty()) {
                room = std::move(rooms_.back());
                rooms_.pop_back();
            }
        }
        HtmlChunk chunk =
            readHtmlChunk(file_.descriptor(), layout_, index, textStart_, options_, text, std::move(room));
        {
            const std::lock_guard lock(mutex_);
            read_.emplace(index, std::move(chunk));
        }
        changed_.notify_all();
    }
}

HtmlChunk ParallelHtmlReader::waitFor(std::size_t index)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return read_.contains(index); });
    HtmlChunk chunk = std::move(read_.at(index));
    read_.erase(index);
    joined_ = index + 1;
    lock.unlock();
    changed_.notify_all();
    return chunk;
}

void ParallelHtmlReader::reuse(std::vector<unsigned char> room)
{
    const std::lock_guard lock(mutex_);
    if (rooms_.size() < window_)
        rooms_.push_back(std::move(room));
}

void ParallelHtmlReader::stopWorkers()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}

const BookmarkNode& ParallelHtmlReader::root()
{
    if (root_)
        return *root_;
    if (!sequential_) {
        HtmlChunk first = waitFor(0);
        if (!first.unreadable && first.rootTitleSeen) {
            root_ = first.root;
            lists_ = first.state.lists;
            describable_ = first.state.describable;
            endedClean_ = first.endsClean;
            held_ = std::move(first);
            return *root_;
        }
        startSequential();
    }
    // As a sequential stream starts: read on to the root's title, or the end.
    while (!sequential_->builder().rootTitleSeen() && !sequentialEnded_)
        if (std::optional<Block> block = nextSequential())
            ready_.push_back(std::move(*block));
    root_ = sequential_->tree().root();
    return *root_;
}

std::optional<ParallelHtmlReader::Block> ParallelHtmlReader::next()
{
    root();
    if (!ready_.empty()) {
        Block block = std::move(ready_.front());
        ready_.pop_front();
        return block;
    }
    while (held_ && !sequential_) {
        if (held_->last)
            return handOver();
        HtmlChunk chunk = waitFor(joined_);
        if (!followsClean(chunk)) {
            startSequential();
            break;
        }
        const bool joined = joinAfter(chunk);
        if (joined && !chunk.last && !chunk.state.describableSet) {
            // The chunk decided nothing of the held chunk's last bookmark (blanks only, or no
            // bytes at all where two boundaries fall on one line start), so a <DD> further on
            // may still describe it: the chunk held waits on for the next. Deciding nothing, it
            // placed no node; one that did is not understood, and read sequentially.
            if (chunk.nodes == 0)
                continue;
            startSequential();
            break;
        }
        std::optional<Block> block = handOver();
        if (joined)
            held_ = std::move(chunk);
        else
            startSequential();
        if (block)
            return block;
    }
    return sequential_ ? nextSequential() : std::nullopt;
}

std::optional<ParallelHtmlReader::Block> ParallelHtmlReader::handOver()
{
    HtmlChunk chunk = std::move(*held_);
    held_.reset();
    handed_ += chunk.nodes;
    if (chunk.last) {
        stopWorkers();
        file_.close();
    }
    if (chunk.nodes == 0)
        return std::nullopt;
    return Block{std::move(chunk.encoded), chunk.nodes, chunk.depthShift};
}

// Whether the chunk held, whose nodes are not yet handed over, ends where the next one assumed it
// starts: nothing left being read, and no <DD> at the next one's start that would describe its
// last bookmark.
bool ParallelHtmlReader::followsClean(const HtmlChunk& chunk) const
{
    return !chunk.unreadable && endedClean_ && !(describable_ && chunk.state.describedUnknown);
}

// A chunk after the first: its assumed folders stand for the file's open ones, the innermost for
// the innermost, so that the one at place p in its stack is the file's at p + shift - assumed.
bool ParallelHtmlReader::joinAfter(HtmlChunk& chunk)
{
    const TreeBuilder::ChunkState& state = chunk.state;
    constexpr std::size_t Assumed = ChunkLayout::AssumedFolders;
    const std::size_t shift = lists_.size() - 1;
    // Its own root reached; a node placed in a folder below the file's root. A chunk that ends
    // the root's list, as the file's last does, closes one folder more than the file has open.
    const bool belowRoot = state.lowestOpen - 1 + shift < Assumed;
    if (state.lowestOpen <= 1 || state.lowestPlaced - 1 + shift < Assumed)
        return false;
    // A folder it decided on (whether a </DL> or a heading ends it) holding another number of
    // lists than the one assumed; the root, which no tag ends, may hold any.
    for (std::size_t place = state.lowestDecided; place <= Assumed; ++place)
        if (place + shift > Assumed && lists_[place + shift - Assumed] != 1)
            return false;
    chunk.depthShift = static_cast<std::ptrdiff_t>(shift) - static_cast<std::ptrdiff_t>(Assumed);
    if (belowRoot) {
        lists_.resize(1);
    } else if (!chunk.last) {
        const std::size_t lowest = state.lowestOpen - 1;
        const std::size_t fileLowest = lowest + shift - Assumed;
        lists_.resize(fileLowest + 1);
        // A folder's lists move as the chunk's moved; the root's, which decide nothing, never
        // below none.
        lists_[fileLowest] = std::max(lists_[fileLowest] + state.lists[lowest], std::size_t{1}) - 1;
        lists_.insert(lists_.end(), state.lists.begin() + static_cast<std::ptrdiff_t>(lowest) + 1,
                      state.lists.end());
    }
    if (state.describableSet)
        describable_ = state.describable;
    endedClean_ = chunk.endsClean;
    return true;
}

void ParallelHtmlReader::startSequential()
{
    held_.reset();
    stopWorkers();
    skip_ = handed_;
    file_.rewind();
    sequential_.emplace(file_, BookmarkFileBlock, options_);
}

std::optional<ParallelHtmlReader::Block> ParallelHtmlReader::nextSequential()
{
    while (!sequentialEnded_) {
        switch (sequential_->step()) {
        case Utf8BlockReader::Step::Read:
            break;
        case Utf8BlockReader::Step::Ended:
            sequentialEnded_ = true;
            file_.close();
            break;
        case Utf8BlockReader::Step::NotUtf8:
            throw std::runtime_error(std::string(FileChangedWhileRead));
        }
        BookmarkTree& tree = sequential_->tree();
        Block block{tree.handOverEncoded({}), tree.size() - sequentialNodes_};
        sequentialNodes_ = tree.size();
        const std::size_t skipped = std::min(skip_, block.nodes);
        skip_ -= skipped;
        if (skipped == block.nodes)
            continue;
        dropNodes(block, skipped);
        handed_ += block.nodes;
        return block;
    }
    return std::nullopt;
}
