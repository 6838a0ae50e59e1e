/*
 * Groups a tree's bookmarks by the normal form of their URL, in one pass. Each bookmark adds one
 * entry to groupOfBookmark_, in cursor order, while folders and separators add none, so an index
 * there counts bookmarks, not nodes.
 */
#include "SamePageGroups.h"

#include "BookmarkTreeCursor.h"
#include "UrlNormalizer.h"

#include <stdexcept>
#include <unordered_map>

SamePageGroups::SamePageGroups(const BookmarkTree& tree)
{
    const UrlNormalizer normalizer;
    std::unordered_map<std::string_view, std::uint32_t> groupOfUrl;
    for (BookmarkTreeCursor cursor(tree); cursor.next();) {
        const BookmarkNode& node = cursor.node();
        if (node.kind != BookmarkNode::Kind::Bookmark)
            continue;
        if (node.url.empty()) {
            groupOfBookmark_.push_back(NoGroup);
            continue;
        }
        const std::string normal = normalizer.samePage(node.url);
        const auto found = groupOfUrl.find(normal);
        if (found != groupOfUrl.end()) {
            ++sizes_[found->second];
            groupOfBookmark_.push_back(found->second);
            continue;
        }
        // NoGroup marks a bookmark without a URL, so it cannot also number a group.
        if (urls_.size() == NoGroup)
            throw std::length_error("more distinct pages than groups can be counted");
        // normal ends with this turn of the loop, so the map's key and urls_ view a copy instead.
        char* const copy = static_cast<char*>(storage_.allocate(normal.size(), 1));
        normal.copy(copy, normal.size());
        const std::string_view kept(copy, normal.size());
        const auto group = static_cast<std::uint32_t>(urls_.size());
        groupOfUrl.emplace(kept, group);
        urls_.push_back(kept);
        sizes_.push_back(1);
        groupOfBookmark_.push_back(group);
    }
}
