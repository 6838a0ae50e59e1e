#include "SamePageGroups.h"

#include "BookmarkTreeCursor.h"
#include "UrlNormalizer.h"

#include <bit>
#include <functional>
#include <stdexcept>

namespace {

// Open addressing, each slot a URL's hash in its high half and its group + 1 in the low (0 an
// empty slot), in one flat table: a node-based map cost a cache miss and an allocation for each
// of a million URLs, a quarter of the whole run. A string is compared only where its hash matches.
class GroupTable
{
public:
    explicit GroupTable(std::size_t most) : slots_(std::bit_ceil(std::max<std::size_t>(16, most * 2))) {}

    // The group of the URL, or of a new one made by add(), which takes the URL's hash.
    template <typename Equal, typename Add>
    std::uint32_t find(std::string_view url, const Equal& equal, const Add& add)
    {
        const std::uint64_t hash = std::hash<std::string_view>{}(url);
        const std::uint64_t tag = hash & ~std::uint64_t{0xFFFFFFFF};
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots_[i];
            if (slot == 0) {
                const std::uint32_t group = add();
                slots_[i] = tag | (std::uint64_t{group} + 1);
                return group;
            }
            const auto group = static_cast<std::uint32_t>((slot & 0xFFFFFFFF) - 1);
            if ((slot & ~std::uint64_t{0xFFFFFFFF}) == tag && equal(group))
                return group;
        }
    }

private:
    std::vector<std::uint64_t> slots_;
};

} // namespace

SamePageGroups::SamePageGroups(const BookmarkTree& tree)
{
    const UrlNormalizer normalizer;
    // At most one group a node, and a slot in two stays empty however many come.
    GroupTable table(tree.size());
    std::string normal;
    for (BookmarkTreeCursor cursor(tree); cursor.next();) {
        const BookmarkNode& node = cursor.node();
        if (node.kind != BookmarkNode::Kind::Bookmark)
            continue;
        if (node.url.empty()) {
            groupOfBookmark_.push_back(NoGroup);
            continue;
        }
        normal.clear();
        normalizer.appendSamePage(normal, node.url);
        const std::uint32_t group = table.find(
            normal, [&](std::uint32_t known) { return urls_[known] == normal; },
            [&] {
                // Fewer than NoGroup - 1 groups, so that group + 1 fits the slot's low half.
                if (urls_.size() >= NoGroup - 1)
                    throw std::length_error("more distinct pages than groups can be counted");
                char* const copy = static_cast<char*>(storage_->allocate(normal.size(), 1));
                normal.copy(copy, normal.size());
                urls_.emplace_back(copy, normal.size());
                sizes_.push_back(0);
                return static_cast<std::uint32_t>(urls_.size() - 1);
            });
        repeated_ |= ++sizes_[group] > 1;
        groupOfBookmark_.push_back(group);
    }
}

void SamePageGroups::forgetUrls()
{
    std::vector<std::string_view>().swap(urls_);
    storage_.reset();
}
