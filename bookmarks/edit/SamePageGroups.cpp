#include "SamePageGroups.h"

#include "BookmarkTreeCursor.h"
#include "NodeEncoding.h"
#include "UrlTable.h"

SamePageGroups::SamePageGroups(const BookmarkTree& tree) : tree_(tree)
{
    // At most one group a node: reserved, the lists never move as they grow.
    UrlTable table(tree.size());
    firstOffsets_.reserve(tree.size());
    sizes_.reserve(tree.size());
    groupOfBookmark_.reserve(tree.size());
    std::string normal;
    std::string known;
    for (BookmarkTreeCursor cursor(tree); cursor.next();) {
        const BookmarkNode& node = cursor.node();
        if (node.kind != BookmarkNode::Kind::Bookmark)
            continue;
        if (node.url.empty()) {
            groupOfBookmark_.push_back(NoGroup);
            continue;
        }
        normal.clear();
        normalizer_.appendSamePage(normal, node.url);
        const std::uint32_t group = table.find(normal, [&](std::uint32_t seen) {
            normalize(firstOffsets_[seen], known);
            return known == normal;
        });
        if (group == sizes_.size()) {
            firstOffsets_.push_back(cursor.encodedOffset());
            sizes_.push_back(0);
        }
        repeated_ |= ++sizes_[group] > 1;
        groupOfBookmark_.push_back(group);
    }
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
