#include "ParallelNodeWriter.h"

#include "BookmarkTreeCursor.h"
#include "NodeEncoding.h"
#include "QuietThread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace {

using Kind = BookmarkNode::Kind;
using Start = ParallelNodeWriter::Start;

// Long enough that handing a stretch to a thread costs nothing beside its formatting; short
// enough that a block the reading hands over (2 MB in a large file) is shared out among all the
// threads: every block's stretches are written before the next block is taken, so with only a
// few stretches to a block most threads would wait. 128 KB made the csv of a million bookmarks
// a tenth faster than 256 KB; 64 KB was slower again.
constexpr std::size_t UsualStretchBytes = 128 * 1024;
std::atomic<std::size_t> stretchBytes{UsualStretchBytes};

// A stretch starts only where no more folders than this are open: each stretch carries a copy of
// them, and in a file of folders nested a hundred thousand deep that copy would be most of the work.
constexpr std::size_t MostFoldersCarried = 256;

constexpr unsigned MostThreads = 8;
constexpr std::size_t MostStretchesAhead = 2 * MostThreads;

struct Stretch {
    Start start;
    bool withRoot = false; // the stretch starts with the root, which is not encoded
    const BookmarkTree* tree = nullptr;
    // Where it starts and ends in the tree's encoded().
    std::size_t from = 0;
    std::size_t to = 0;
    // Written by the thread that formats it.
    std::string text;
    std::exception_ptr failure;
    bool submitted = false;
    bool done = false;
};

// The nodes of a stretch, each written and then afterEach run.
template <typename AfterEach>
void formatStretch(const Stretch& stretch, std::string& text, AfterEach afterEach,
                   const ParallelNodeWriter::MakeFormatter& makeFormatter)
{
    const std::unique_ptr<ParallelNodeWriter::Formatter> formatter = makeFormatter(stretch.start);
    BookmarkTreeCursor cursor =
        stretch.withRoot
            ? BookmarkTreeCursor(*stretch.tree)
            : BookmarkTreeCursor(*stretch.tree, stretch.from, stretch.start.index, stretch.start.openIndexes);
    if (stretch.withRoot) {
        cursor.next();
        formatter->write(cursor.node(), cursor.index(), text);
        afterEach();
    }
    // Never past the stretch: a cursor at the end of what the tree holds would read on.
    while (cursor.nextOffset() < stretch.to && cursor.next()) {
        formatter->write(cursor.node(), cursor.index(), text);
        afterEach();
    }
}

// The threads stretches are formatted on, started at the first stretch given to them.
class StretchPool
{
public:
    explicit StretchPool(const ParallelNodeWriter::MakeFormatter& makeFormatter)
        : makeFormatter_(makeFormatter)
    {
    }

    ~StretchPool()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    void submit(Stretch& stretch)
    {
        if (threads_.empty()) {
            const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, MostThreads);
            for (unsigned i = 0; i < count; ++i)
                threads_.push_back(startQuietThread([this] { run(); }));
        }
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(&stretch);
        }
        stretch.submitted = true;
        work_.notify_one();
    }

    void waitFor(const Stretch& stretch)
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return stretch.done; });
    }

private:
    void run()
    {
        for (;;) {
            Stretch* stretch = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_)
                    return;
                stretch = queue_.front();
                queue_.pop_front();
            }
            try {
                formatStretch(
                    *stretch, stretch->text, [] {}, makeFormatter_);
            } catch (...) {
                stretch->failure = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex_);
                stretch->done = true;
            }
            done_.notify_all();
        }
    }

    const ParallelNodeWriter::MakeFormatter& makeFormatter_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Stretch*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// Moves the walk on past the root.
void passRoot(Start& walk, const BookmarkNode& root)
{
    walk.openFolders.assign(1, root);
    walk.openFolders.back().parent = BookmarkTree::Root;
    walk.openFolders.back().depth = 0;
    walk.openIndexes.assign(1, BookmarkTree::Root);
    walk.afterFolder = true;
    walk.index = 1;
}

// Moves the walk on past the node at offset; returns the offset of the next one. Only a folder is
// decoded whole.
std::size_t passNode(Start& walk, std::string_view encoded, std::size_t offset, std::ptrdiff_t depthShift)
{
    const NodeOutline outline = outlineOf(encoded, offset);
    const auto depth = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(outline.depth) + depthShift);
    walk.openFolders.resize(depth);
    walk.openIndexes.resize(depth);
    walk.afterFolder = outline.kind == Kind::Folder;
    if (walk.afterFolder) {
        BookmarkNode& folder = walk.openFolders.emplace_back();
        decodeNode(encoded, offset, folder);
        folder.depth = depth;
        folder.parent = walk.openIndexes[depth - 1];
        walk.openIndexes.push_back(walk.index);
    }
    ++walk.index;
    return outline.next;
}

// Hands the first stretch's text on, once formatted, and drops it; throws what its formatting threw.
void writeFirst(std::deque<Stretch>& stretches, StretchPool& pool, ExportOutput& out)
{
    Stretch& first = stretches.front();
    pool.waitFor(first);
    if (first.failure)
        std::rethrow_exception(first.failure);
    out.put(first.text);
    stretches.pop_front();
}

// Writes the nodes the tree holds now, from offset on, into out: on the calling thread when they
// are one stretch, else shared out among the pool's threads. Moves walk on past them.
void writeHeld(const BookmarkTree& tree, std::size_t offset, Start& walk, StretchPool& pool,
               const ParallelNodeWriter::MakeFormatter& makeFormatter, ExportOutput& out)
{
    const std::string_view encoded = tree.encoded();
    const std::ptrdiff_t depthShift = tree.depthShift();
    const std::size_t least = std::max<std::size_t>(1, stretchBytes.load());
    std::deque<Stretch> stretches; // not yet written
    // The threads read the stretches and the tree's nodes: however this ends, they are done first.
    struct WaitForAll {
        StretchPool& pool;
        std::deque<Stretch>& stretches;
        ~WaitForAll()
        {
            for (const Stretch& stretch : stretches)
                if (stretch.submitted)
                    pool.waitFor(stretch);
        }
    } waitForAll{pool, stretches};
    const auto startStretch = [&](std::size_t from) {
        Stretch& stretch = stretches.emplace_back();
        stretch.start = walk;
        stretch.withRoot = walk.index == BookmarkTree::Root;
        stretch.tree = &tree;
        stretch.from = from;
        if (stretch.withRoot)
            passRoot(walk, tree.root());
    };
    bool shared = false; // a stretch went to the threads
    startStretch(offset);
    while (offset < encoded.size()) {
        if (offset - stretches.back().from >= least && walk.openFolders.size() <= MostFoldersCarried) {
            stretches.back().to = offset;
            pool.submit(stretches.back());
            shared = true;
            // A whole tree is one stretch after another: the texts ahead of the one written are
            // what is held, a few for each thread.
            if (stretches.size() > MostStretchesAhead)
                writeFirst(stretches, pool, out);
            startStretch(offset);
        }
        offset = passNode(walk, encoded, offset, depthShift);
    }
    stretches.back().to = offset;
    if (!shared) {
        formatStretch(
            stretches.back(), out.text(), [&out] { out.entryDone(); }, makeFormatter);
        return;
    }
    pool.submit(stretches.back());
    while (!stretches.empty())
        writeFirst(stretches, pool, out);
}

} // namespace

Start ParallelNodeWriter::write(const BookmarkTree& tree, const MakeFormatter& makeFormatter,
                                ExportOutput& out)
{
    StretchPool pool(makeFormatter);
    Start walk;
    // Where the next node is in the tree's whole encoding, the nodes it let go counted.
    std::size_t position = tree.forgotten();
    do {
        writeHeld(tree, position - tree.forgotten(), walk, pool, makeFormatter, out);
        position = tree.forgotten() + tree.encoded().size();
    } while (tree.readOn());
    return walk;
}

void ParallelNodeWriter::setStretchBytes(std::size_t bytes)
{
    stretchBytes = bytes == 0 ? UsualStretchBytes : bytes;
}
