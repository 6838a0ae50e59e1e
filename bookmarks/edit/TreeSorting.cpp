#include "TreeSorting.h"

#include "NodeEncoding.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

using Kind = BookmarkNode::Kind;

// A node of the tree is sorted as where its encoding starts, and the tree is written anew from
// these: nodes are not objects in the tree but bytes, and a million of them as BookmarkNodes took
// several times the file.
using Entry = std::size_t;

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

    bool operator()(Entry a, Entry b) const
    {
        const NodeSortFields x = sortFieldsOf(encoded_, a);
        const NodeSortFields y = sortFieldsOf(encoded_, b);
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

    bool isSeparator(Entry entry) const { return sortFieldsOf(encoded_, entry).kind == Kind::Separator; }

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

// The entries of every folder's nodes, one folder after another in file order, the root's first,
// each folder's sorted. Two walks in file order: the first counts each folder's nodes, which says
// where they go, the second puts them there. One entry a node and three numbers a folder: a list
// of the nodes waiting in each open folder held a folder's nodes twice, and a file of nothing but
// separators in one folder took nine times the file.
class Arrangement
{
public:
    Arrangement(const BookmarkTree& tree, const EntryOrder& order) : encoded_(tree.encoded())
    {
        countNodes();
        placeNodes();
        for (std::size_t folder = 0; folder + 1 < firstNode_.size(); ++folder)
            sortSections(nodesToSort(folder), order);
    }

    // Folders are numbered in file order, the root 0.
    std::span<const Entry> nodesOf(std::size_t folder) const
    {
        return {entries_.data() + firstNode_[folder], entries_.data() + firstNode_[folder + 1]};
    }
    // The number of the folder whose encoding starts there.
    std::size_t folderAt(Entry entry) const
    {
        return 1 + static_cast<std::size_t>(
                       std::lower_bound(folderOffsets_.begin(), folderOffsets_.end(), entry) -
                       folderOffsets_.begin());
    }
    std::size_t longestNode() const { return longestNode_; } // in bytes of the encoding

private:
    std::span<Entry> nodesToSort(std::size_t folder)
    {
        return {entries_.data() + firstNode_[folder], entries_.data() + firstNode_[folder + 1]};
    }

    // Calls visit(offset, length, node, folder) for each node after the root in file order: where
    // its encoding starts, how many bytes it takes, the node, and the number of its folder.
    template <typename Visit> void walk(const Visit& visit)
    {
        std::vector<std::size_t> open{0};
        std::size_t folders = 0;
        BookmarkNode node;
        for (std::size_t offset = 0; offset < encoded_.size();) {
            const std::size_t next = decodeNode(encoded_, offset, node);
            open.resize(node.depth);
            visit(offset, next - offset, node, open.back());
            if (node.kind == Kind::Folder)
                open.push_back(++folders);
            offset = next;
        }
    }

    void countNodes()
    {
        std::vector<std::size_t> counts{0};
        walk([&](std::size_t offset, std::size_t length, const BookmarkNode& node, std::size_t folder) {
            ++counts[folder];
            longestNode_ = std::max(longestNode_, length);
            if (node.kind == Kind::Folder) {
                folderOffsets_.push_back(offset);
                counts.push_back(0);
            }
        });
        firstNode_.assign(counts.size() + 1, 0);
        for (std::size_t folder = 0; folder < counts.size(); ++folder)
            firstNode_[folder + 1] = firstNode_[folder] + counts[folder];
    }

    void placeNodes()
    {
        entries_.resize(firstNode_.back());
        std::vector<std::size_t> next(firstNode_.begin(), firstNode_.end() - 1);
        walk([&](std::size_t offset, std::size_t, const BookmarkNode&, std::size_t folder) {
            entries_[next[folder]++] = offset;
        });
    }

    std::string_view encoded_;
    std::vector<Entry> entries_;
    std::vector<std::size_t> firstNode_;     // a folder's first entry, and one past the last folder's last
    std::vector<std::size_t> folderOffsets_; // where each folder after the root starts, in file order
    std::size_t longestNode_ = 0;
};

// Writes the tree anew in the arranged order: each folder's nodes, a folder's own nodes right
// after it. An explicit stack holds where each open folder has come to.
BookmarkTree rebuilt(const BookmarkTree& tree, const Arrangement& arrangement)
{
    BookmarkTree sorted;
    sorted.root() = tree.root();
    // The same nodes at the same depths take the same bytes. The tree makes room for a node's
    // longest encoding before it writes it, so the last one added would grow a buffer of exactly
    // these bytes to twice its size, copying it: a node's longest encoding is at most ten bytes
    // for each of its own bytes and a few numbers, given as well.
    constexpr std::size_t NumbersRoom = 64;
    sorted.reserve(tree.encoded().size() + 10 * arrangement.longestNode() + NumbersRoom);
    struct Level {
        std::span<const Entry> nodes;
        std::size_t folder; // its index in the new tree
    };
    std::vector<Level> levels{{arrangement.nodesOf(0), BookmarkTree::Root}};
    BookmarkNode node;
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.nodes.empty()) {
            levels.pop_back();
            continue;
        }
        const Entry entry = level.nodes.front();
        level.nodes = level.nodes.subspan(1);
        decodeNode(tree.encoded(), entry, node);
        const std::size_t index = sorted.add(level.folder, node);
        if (node.kind == Kind::Folder)
            levels.push_back({arrangement.nodesOf(arrangement.folderAt(entry)), index});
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
