#include "BookmarkFileStream.h"

#include "BookmarkReader.h"
#include "QuietThread.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

// Blocks read ahead of the walker at most: enough that neither side waits on the other for
// long, few enough that what is held stays a few blocks.
constexpr std::size_t BlocksAhead = 4;

// A file this large is read in chunks on several threads: a smaller one is read before the
// threads would be worth their start. The chunks are large enough that their joining costs
// nothing beside their reading, small enough that a few in flight on each thread stay a few
// tens of megabytes.
constexpr std::size_t ParallelFileSize = 8 << 20;
constexpr std::size_t ParallelChunkSize = 2 << 20;
constexpr unsigned MostReadingThreads = 8;

unsigned readingThreads()
{
    return std::min(MostReadingThreads, std::thread::hardware_concurrency());
}

} // namespace

std::unique_ptr<BookmarkFileStream> BookmarkFileStream::open(const std::string& fileName,
                                                             HtmlTokenizerOptions options)
{
    std::unique_ptr<BookmarkFileStream> stream(new BookmarkFileStream(fileName));
    if (!stream->start(options))
        return nullptr;
    return stream;
}

std::optional<BookmarkTree> BookmarkFileStream::readWhole(const std::string& fileName,
                                                          HtmlTokenizerOptions options)
{
    BookmarkFileStream stream(fileName);
    if (!stream.readsInParallel() || !stream.start(options))
        return std::nullopt;
    BookmarkTree whole;
    whole.root() = stream.walked_.root();
    // The nodes take less room than their HTML.
    whole.reserve(stream.file_.size());
    // Each block as it is read, its depths moved to the file's as it is copied.
    while (stream.walkOn())
        whole.appendEncoded(stream.walked_.encoded(), stream.walked_.depthShift());
    return whole;
}

bool BookmarkFileStream::readsInParallel() const
{
    return file_.regular() && file_.size() >= ParallelFileSize && readingThreads() > 1;
}

bool BookmarkFileStream::start(HtmlTokenizerOptions options)
{
    const bool parallel = readsInParallel();
    if (!file_.regular() || !(parallel ? ParallelHtmlReader::wholeFileIsUtf8(file_, readingThreads())
                                       : Utf8BlockReader::wholeFileIsUtf8(file_, BookmarkFileBlock)))
        return false;
    file_.rewind();
    if (parallel) {
        parallel_ = std::make_unique<ParallelHtmlReader>(file_, options, ParallelChunkSize, readingThreads());
        walked_.root() = parallel_->root();
        walked_.setReadOn([this] { return walkOn(); });
        reading_ = startQuietThread([this] { readAll(); });
        return true;
    }
    Utf8BlockReader& reader = reader_.emplace(file_, BookmarkFileBlock, options);
    // The text and Markdown exports start with the root's title: it is read before anything is
    // written (on the fourth line of a browser's export; a file with none is read whole).
    while (!reader.builder().rootTitleSeen() && readBlock()) {
    }
    walked_.root() = reader.tree().root();
    blocks_.push_back(handOver());
    readingDone_ = ended_;
    walked_.setReadOn([this] { return walkOn(); });
    if (!ended_)
        reading_ = startQuietThread([this] { readAll(); });
    return true;
}

BookmarkFileStream::~BookmarkFileStream()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (reading_.joinable())
        reading_.join();
}

bool BookmarkFileStream::readBlock()
{
    if (ended_)
        return false;
    switch (reader_->step()) {
    case Utf8BlockReader::Step::Read:
        return true;
    case Utf8BlockReader::Step::Ended:
        ended_ = true;
        file_.close();
        return true; // the last node has just been added
    case Utf8BlockReader::Step::NotUtf8:
        break;
    }
    // It was all UTF-8 when it was opened.
    throw std::runtime_error(std::string(FileChangedWhileRead));
}

BookmarkFileStream::Block BookmarkFileStream::handOver()
{
    std::vector<unsigned char> room;
    {
        const std::lock_guard lock(mutex_);
        if (!room_.empty()) {
            room = std::move(room_.back());
            room_.pop_back();
        }
    }
    BookmarkTree& tree = reader_->tree();
    Block block{tree.handOverEncoded(std::move(room)), tree.size() - handedNodes_};
    handedNodes_ = tree.size();
    return block;
}

void BookmarkFileStream::readAll()
{
    try {
        while (std::optional<Block> next = nextBlock()) {
            Block block = std::move(*next);
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return blocks_.size() < BlocksAhead || stopping_; });
            if (stopping_)
                return;
            blocks_.push_back(std::move(block));
            lock.unlock();
            changed_.notify_all();
        }
    } catch (...) {
        const std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
    }
    {
        const std::lock_guard lock(mutex_);
        readingDone_ = true;
    }
    changed_.notify_all();
}

std::optional<BookmarkFileStream::Block> BookmarkFileStream::nextBlock()
{
    if (parallel_)
        return parallel_->next();
    if (!readBlock())
        return std::nullopt;
    return handOver();
}

bool BookmarkFileStream::walkOn()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !blocks_.empty() || readingDone_; });
    if (blocks_.empty()) {
        if (failure_)
            std::rethrow_exception(failure_);
        return false;
    }
    Block block = std::move(blocks_.front());
    blocks_.pop_front();
    lock.unlock();
    changed_.notify_all();
    std::vector<unsigned char> walked =
        walked_.takeOverEncoded(std::move(block.encoded), block.nodes, block.depthShift);
    if (parallel_) {
        parallel_->reuse(std::move(walked));
        return true;
    }
    lock.lock();
    room_.push_back(std::move(walked));
    return true;
}
