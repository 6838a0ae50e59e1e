/*
 * Walks the tree once, normalises the URL of each bookmark that has one and lets a UrlTable number
 * the distinct texts. The table reports each number through done, so the groups are complete only
 * after finish(). Just the offset of a group's first bookmark is stored, and normalize() rebuilds
 * the text from the tree for equal and url().
 */
#include "SamePageGroups.h"

#include "BookmarkTreeCursor.h"
#include "NodeEncoding.h"
#include "UrlTable.h"

namespace {

// A bookmark waiting in the table for its group.
struct Waiting {
    std::size_t bookmark; // in document order
    std::size_t offset;   // in the tree's encoding
};

} // namespace

SamePageGroups::SamePageGroups(const BookmarkTree& tree) : tree_(tree)
{
    // At most one group a node: reserved, the lists never move as they grow.
    UrlTable<Waiting> table(tree.size());
    firstOffsets_.reserve(tree.size());
    sizes_.reserve(tree.size());
    groupOfBookmark_.reserve(tree.size());
    std::string known;
    const auto equal = [&](std::uint32_t seen, std::string_view normal) {
        normalize(firstOffsets_[seen], known);
        return known == normal;
    };
    const auto done = [&](Waiting waiting, std::uint32_t group) {
        // A number equal to the count so far opens a group: with two groups, 2 adds a third, while
        // 1 only raises the second's size.
        if (group == sizes_.size()) {
            firstOffsets_.push_back(waiting.offset);
            sizes_.push_back(0);
        }
        repeated_ |= ++sizes_[group] > 1;
        groupOfBookmark_[waiting.bookmark] = group;
    };
    std::string normal;
    for (BookmarkTreeCursor cursor(tree); cursor.next();) {
        const BookmarkNode& node = cursor.node();
        if (node.kind != BookmarkNode::Kind::Bookmark)
            continue;
        // Pushed before the URL is looked at, so that a bookmark without one still takes its place
        // in the numbering.
        groupOfBookmark_.push_back(NoGroup);
        if (node.url.empty())
            continue;
        normal.clear();
        normalizer_.appendSamePage(normal, node.url);
        table.add(normal, Waiting{groupOfBookmark_.size() - 1, cursor.encodedOffset()}, equal, done);
    }
    table.finish(equal, done);
}

std::string SamePageGroups::url(std::uint32_t group) const
{
    std::string normal;
    normalize(firstOffsets_[group], normal);
    return normal;
}

void SamePageGroups::normalize(std::size_t offset, std::string& normal) const
{
    normal.clear();
    normalizer_.appendSamePage(normal, sortFieldsOf(tree_.encoded(), offset).url);
}
