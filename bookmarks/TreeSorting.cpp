#include "TreeSorting.h"

#include "NodeEncoding.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

using Kind = BookmarkNode::Kind;

// A node of the tree by where its encoding starts, and for a folder which Range holds its nodes.
// The nodes are sorted as these, and the tree is written anew from them: nodes are not objects
// in the tree but bytes, and a million of them as BookmarkNodes took several times the file.
struct Entry {
    static constexpr std::size_t NotAFolder = static_cast<std::size_t>(-1);
    std::size_t offset = 0;
    std::size_t folder = NotAFolder;
};

// Where a folder's nodes, sorted, lie in the arranged entries.
struct Range {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Whether the node of a comes first when a node without the key goes last: aHas and bHas say
// which have it, less compares two that both have it.
template <typename Less> bool keyedFirst(bool aHas, bool bHas, const Less& less)
{
    if (aHas != bHas)
        return aHas;
    return aHas && less();
}

unsigned char asciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// How much of the URL is compared without case: its scheme and, after "//", its host. The rest
// (path, query) is the site's own and case may matter there.
std::size_t caseFreeEnd(std::string_view url)
{
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos)
        return 0;
    if (url.substr(colon + 1, 2) != "//")
        return colon;
    return std::min(url.find_first_of("/?#", colon + 3), url.size());
}

bool urlLess(std::string_view a, std::string_view b)
{
    const std::size_t aFree = caseFreeEnd(a);
    const std::size_t bFree = caseFreeEnd(b);
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        const unsigned char foldedX = i < aFree ? asciiLower(x) : x;
        const unsigned char foldedY = i < bFree ? asciiLower(y) : y;
        if (foldedX != foldedY)
            return foldedX < foldedY;
    }
    return a.size() < b.size();
}

bool dateLess(const std::optional<std::int64_t>& a, const std::optional<std::int64_t>& b)
{
    return keyedFirst(a.has_value(), b.has_value(), [&] { return *a < *b; });
}

// The order of the entries of one section, read from the tree's encoding as they are compared.
class EntryOrder
{
public:
    EntryOrder(std::string_view encoded, SortOrder order, const TitleCollator& collator)
        : encoded_(encoded), order_(order), collator_(collator)
    {
    }

    bool operator()(const Entry& a, const Entry& b) const
    {
        const NodeSortFields x = sortFieldsOf(encoded_, a.offset);
        const NodeSortFields y = sortFieldsOf(encoded_, b.offset);
        if (order_.foldersFirst && (x.kind == Kind::Folder) != (y.kind == Kind::Folder))
            return x.kind == Kind::Folder;
        switch (order_.key) {
        case SortOrder::Key::Title:
            return keyedFirst(!x.title.empty(), !y.title.empty(),
                              [&] { return collator_.compare(x.title, y.title) < 0; });
        case SortOrder::Key::Url:
            return keyedFirst(!x.url.empty(), !y.url.empty(), [&] { return urlLess(x.url, y.url); });
        case SortOrder::Key::Added:
            return dateLess(x.added, y.added);
        case SortOrder::Key::Visited:
            return dateLess(x.visited, y.visited);
        }
        return false;
    }

    bool isSeparator(const Entry& entry) const
    {
        return sortFieldsOf(encoded_, entry.offset).kind == Kind::Separator;
    }

private:
    std::string_view encoded_;
    SortOrder order_;
    const TitleCollator& collator_;
};

// Sorts the nodes of one folder, each run between separators apart.
void sortSections(std::span<Entry> nodes, const EntryOrder& order)
{
    auto section = nodes.begin();
    for (auto at = nodes.begin();; ++at) {
        if (at != nodes.end() && !order.isSeparator(*at))
            continue;
        std::stable_sort(section, at, order);
        if (at == nodes.end())
            return;
        section = at + 1;
    }
}

// The entries of every folder's nodes, sorted, one folder after another, with each folder's
// range (the root's first). One walk in file order: the nodes of the folders still open wait in
// one list, a folder's own at its end, and go to the arranged list, sorted, once it closes.
class Arrangement
{
public:
    Arrangement(const BookmarkTree& tree, const EntryOrder& order) : order_(order)
    {
        arranged.reserve(tree.size() - 1);
        openFolder(0);
        const std::string_view encoded = tree.encoded();
        BookmarkNode node;
        for (std::size_t offset = 0; offset < encoded.size();) {
            Entry entry{.offset = offset};
            offset = decodeNode(encoded, offset, node);
            longestNode = std::max(longestNode, offset - entry.offset);
            while (open_.size() > node.depth)
                closeFolder();
            if (node.kind == Kind::Folder)
                entry.folder = ranges.size();
            waiting_.push_back(entry);
            if (node.kind == Kind::Folder)
                openFolder(waiting_.size());
        }
        while (!open_.empty())
            closeFolder();
    }

    std::vector<Entry> arranged;
    std::vector<Range> ranges;
    std::size_t longestNode = 0; // in bytes of the encoding

private:
    struct OpenFolder {
        std::size_t firstWaiting; // where its nodes start in waiting_
        std::size_t range;
    };

    void openFolder(std::size_t firstWaiting)
    {
        open_.push_back({firstWaiting, ranges.size()});
        ranges.emplace_back();
    }

    void closeFolder()
    {
        const OpenFolder folder = open_.back();
        open_.pop_back();
        const std::span<Entry> nodes(waiting_.begin() + static_cast<std::ptrdiff_t>(folder.firstWaiting),
                                     waiting_.end());
        sortSections(nodes, order_);
        ranges[folder.range] = {arranged.size(), arranged.size() + nodes.size()};
        arranged.insert(arranged.end(), nodes.begin(), nodes.end());
        waiting_.resize(folder.firstWaiting);
    }

    const EntryOrder& order_;
    std::vector<Entry> waiting_;
    std::vector<OpenFolder> open_;
};

// Writes the tree anew in the arranged order: each folder's nodes in their range, a folder's
// own nodes right after it. An explicit stack holds where each open folder has come to.
BookmarkTree rebuilt(const BookmarkTree& tree, const Arrangement& arrangement)
{
    BookmarkTree sorted;
    sorted.root() = tree.root();
    // The same nodes at the same depths take the same bytes. The tree makes room for a node's
    // longest encoding before it writes it, so the last one added would grow a buffer of exactly
    // these bytes to twice its size, copying it: a node's longest encoding is at most ten bytes
    // for each of its own bytes and a few numbers, given as well.
    constexpr std::size_t NumbersRoom = 64;
    sorted.reserve(tree.encoded().size() + 10 * arrangement.longestNode + NumbersRoom);
    struct Level {
        std::size_t next;
        std::size_t end;
        std::size_t folder; // its index in the new tree
    };
    const Range& top = arrangement.ranges.front();
    std::vector<Level> levels{{top.begin, top.end, BookmarkTree::Root}};
    BookmarkNode node;
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.end) {
            levels.pop_back();
            continue;
        }
        const Entry& entry = arrangement.arranged[level.next++];
        decodeNode(tree.encoded(), entry.offset, node);
        const std::size_t index = sorted.add(level.folder, node);
        if (entry.folder != Entry::NotAFolder) {
            const Range& range = arrangement.ranges[entry.folder];
            levels.push_back({range.begin, range.end, index});
        }
    }
    return sorted;
}

} // namespace

TreeSorting::TreeSorting(SortOrder order, std::string_view locale) : order_(order), collator_(locale) {}

BookmarkTree TreeSorting::sorted(const BookmarkTree& tree) const
{
    // The offsets are those of the whole encoding, which a tree read on in another thread has let go.
    if (tree.forgotten() != 0)
        throw std::logic_error("a tree handed over while it was read is sorted");
    const EntryOrder order(tree.encoded(), order_, collator_);
    const Arrangement arrangement(tree, order);
    return rebuilt(tree, arrangement);
}
