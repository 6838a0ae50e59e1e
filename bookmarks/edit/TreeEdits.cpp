#include "TreeEdits.h"

#include "BookmarkDate.h"
#include "BookmarkTreeCursor.h"
#include "FolderPathWalker.h"
#include "KeptNodes.h"
#include "NodeEncoding.h"
#include "SamePageGroups.h"
#include "UrlTable.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using Kind = BookmarkNode::Kind;

// Tells the bookmarks whose URL an earlier bookmark already has, fed the nodes of one tree in
// file order. A bookmark with no URL has nothing to repeat: two of them are two different entries,
// not one entry twice. The URLs seen are kept as views into the tree's own encoding, which does not
// change while they are counted: a copy of each took a third of the tree's room again.
class RepeatedUrls
{
public:
    explicit RepeatedUrls(const BookmarkTree& tree) : tree_(tree), table_(tree.size())
    {
        urls_.reserve(tree.size());
    }

    // The node at the cursor; a bookmark is numbered among the bookmarks.
    void add(const BookmarkTreeCursor& cursor)
    {
        const BookmarkNode& node = cursor.node();
        if (node.kind != Kind::Bookmark)
            return;
        repeats_.push_back(false);
        if (node.url.empty())
            return;
        const std::string_view url = sortFieldsOf(tree_.encoded(), cursor.encodedOffset()).url;
        table_.add(url, Waiting{repeats_.size() - 1, url}, Equal{this}, Done{this});
    }
    // After the last node: what the bookmarks repeat is known.
    void finish() { table_.finish(Equal{this}, Done{this}); }

    bool repeats(std::size_t bookmark) const { return repeats_[bookmark]; }
    std::size_t count() const { return count_; }

private:
    // A bookmark waiting in the table to be told a repeat or not.
    struct Waiting {
        std::size_t bookmark;
        std::string_view url;
    };
    struct Equal {
        const RepeatedUrls* urls;
        bool operator()(std::uint32_t seen, std::string_view url) const { return urls->urls_[seen] == url; }
    };
    // A URL numbered anew is the first of its kind, kept as its view into the tree.
    struct Done {
        RepeatedUrls* urls;
        void operator()(Waiting waiting, std::uint32_t number) const
        {
            if (number < urls->urls_.size()) {
                urls->repeats_[waiting.bookmark] = true;
                ++urls->count_;
            } else {
                urls->urls_.push_back(waiting.url);
            }
        }
    };

    const BookmarkTree& tree_;
    UrlTable<Waiting> table_;
    std::vector<std::string_view> urls_;
    std::vector<bool> repeats_;
    std::size_t count_ = 0;
};

// Appends what the folder at the cursor holds to the end of into, as children of into's root,
// one level up for each level the folder was down. Leaves the cursor on the first node after the
// folder's subtree; false when there is none.
bool appendChildren(BookmarkTree& into, BookmarkTreeCursor& cursor)
{
    const std::size_t top = cursor.index();
    const std::size_t baseDepth = cursor.node().depth;
    const std::size_t first = into.size(); // where the node after top lands
    bool more;
    while ((more = cursor.next()) && cursor.node().depth > baseDepth) {
        const std::size_t parent = cursor.node().parent;
        into.add(parent == top ? BookmarkTree::Root : parent - (top + 1) + first, cursor.node());
    }
    return more;
}
// What the first bookmark of a page takes from the later ones: their tags it lacks, in the order
// they come, and the earliest added date.
struct TakenOver {
    std::vector<std::string> tags;
    std::optional<std::int64_t> added;
};

// An added date earlier than the one kept, compared as the dates they stand for: exporters write
// seconds, milliseconds or microseconds, and 0 is no date at all.
void takeEarlier(std::optional<std::int64_t>& kept, std::optional<std::int64_t> other)
{
    const std::optional<std::int64_t> seconds = bookmarkDateSeconds(other);
    if (!seconds)
        return;
    const std::optional<std::int64_t> keptSeconds = bookmarkDateSeconds(kept);
    if (!keptSeconds || *seconds < *keptSeconds)
        kept = other;
}

void addMissingTags(std::vector<std::string>& tags, const std::vector<std::string>& more)
{
    for (const std::string& tag : more)
        if (std::find(tags.begin(), tags.end(), tag) == tags.end())
            tags.push_back(tag);
}

// What each page's first bookmark takes over, for the pages that have more than one.
std::unordered_map<std::uint32_t, TakenOver> takenOver(const BookmarkTree& tree, const SamePageGroups& groups)
{
    std::unordered_map<std::uint32_t, TakenOver> taken;
    std::vector<bool> seen(groups.count());
    std::size_t bookmark = 0;
    for (BookmarkTreeCursor cursor(tree); cursor.next();) {
        const BookmarkNode& node = cursor.node();
        if (node.kind != Kind::Bookmark)
            continue;
        const std::uint32_t group = groups.groupOf(bookmark++);
        if (group == SamePageGroups::NoGroup || groups.size(group) < 2)
            continue;
        if (!seen[group]) {
            seen[group] = true;
            continue;
        }
        TakenOver& into = taken[group];
        addMissingTags(into.tags, node.tags);
        takeEarlier(into.added, node.added);
    }
    return taken;
}

} // namespace

std::string folderPath(const BookmarkTree& tree, std::size_t node)
{
    FolderPathWalker paths;
    for (BookmarkTreeCursor cursor(tree); cursor.next();) {
        const std::string_view path = paths.visit(cursor.node());
        if (cursor.index() == node)
            return std::string(path);
    }
    return {};
}

std::optional<BookmarkTree> selectFolder(const BookmarkTree& tree, std::string_view path)
{
    std::optional<BookmarkTree> selected;
    FolderPathWalker paths;
    BookmarkTreeCursor cursor(tree);
    for (bool more = cursor.next(); more;) {
        const BookmarkNode& node = cursor.node();
        if (node.kind != Kind::Folder || paths.visit(node) != path) {
            more = cursor.next();
            continue;
        }
        if (!selected) {
            selected.emplace();
            BookmarkNode& root = selected->root();
            root = node;
            root.parent = BookmarkTree::Root;
            root.depth = 0;
        }
        // Nothing inside has this path but an untitled top folder inside the root, which the
        // root has just taken along: its bookmarks must not come twice. So the subtree is passed
        // over whole.
        more = appendChildren(*selected, cursor);
    }
    return selected;
}

std::size_t removeDuplicateUrls(BookmarkTree& tree)
{
    // Marked in a walk of their own: most files have no URL twice, and are then not copied at all.
    RepeatedUrls repeated(tree);
    for (BookmarkTreeCursor cursor(tree); cursor.next();)
        repeated.add(cursor);
    repeated.finish();
    if (repeated.count() == 0)
        return 0;
    std::size_t bookmark = 0;
    return keepOnly(tree, [&](const BookmarkNode& node) {
        return node.kind != Kind::Bookmark || !repeated.repeats(bookmark++);
    });
}

std::size_t removeSamePageDuplicates(BookmarkTree& tree)
{
    SamePageGroups groups(tree);
    if (!groups.anyRepeated())
        return 0;
    const std::unordered_map<std::uint32_t, TakenOver> taken = takenOver(tree, groups);
    std::vector<bool> kept(groups.count());
    std::size_t bookmark = 0;
    return keepOnly(tree, [&](BookmarkNode& node) {
        if (node.kind != Kind::Bookmark)
            return true;
        const std::uint32_t group = groups.groupOf(bookmark++);
        if (group == SamePageGroups::NoGroup)
            return true;
        if (kept[group])
            return false;
        kept[group] = true;
        if (const auto found = taken.find(group); found != taken.end()) {
            addMissingTags(node.tags, found->second.tags);
            takeEarlier(node.added, found->second.added);
        }
        return true;
    });
}

std::size_t removeDuplicates(BookmarkTree& tree, UniqueUrls unique)
{
    switch (unique) {
    case UniqueUrls::Off:
        break;
    case UniqueUrls::Exact:
        return removeDuplicateUrls(tree);
    case UniqueUrls::SamePage:
        return removeSamePageDuplicates(tree);
    }
    return 0;
}

std::size_t keepOnly(BookmarkTree& tree, const std::function<bool(BookmarkNode&)>& edit)
{
    // Only bookmarks and separators go, so every folder stays.
    KeptNodes kept(tree);
    std::size_t removed = 0;
    BookmarkNode node;
    for (BookmarkTreeCursor cursor(tree); cursor.next();) {
        if (cursor.index() == BookmarkTree::Root)
            continue;
        node = cursor.node();
        if (node.kind != Kind::Folder && !edit(node)) {
            ++removed;
            continue;
        }
        kept.keep(node);
    }
    tree = kept.take();
    return removed;
}

BookmarkStats countBookmarks(const BookmarkTree& tree)
{
    BookmarkStats stats;
    RepeatedUrls repeated(tree);
    BookmarkTreeCursor cursor(tree);
    for (cursor.next(); cursor.next();) {
        repeated.add(cursor);
        switch (cursor.node().kind) {
        case Kind::Folder:
            ++stats.folders;
            break;
        case Kind::Separator:
            ++stats.separators;
            break;
        case Kind::Bookmark:
            ++stats.bookmarks;
            break;
        }
    }
    repeated.finish();
    stats.duplicateUrls = repeated.count();
    return stats;
}

std::string describeStats(const BookmarkStats& stats)
{
    return std::to_string(stats.bookmarks) + " bookmarks in " + std::to_string(stats.folders) + " folders, " +
           std::to_string(stats.separators) + " separators, " + std::to_string(stats.duplicateUrls) +
           " duplicate URLs";
}
