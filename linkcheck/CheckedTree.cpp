#include "CheckedTree.h"

#include "BookmarkFilters.h"

#include <array>
#include <unordered_set>

namespace {

using Kind = BookmarkNode::Kind;

const LinkCheck& checkOf(const BookmarkNode& node, const LinkReport& report)
{
    return report.of(node.url);
}

} // namespace

std::vector<std::string> bookmarkUrls(const BookmarkTree& tree)
{
    std::vector<std::string> urls;
    std::unordered_set<std::string_view> seen;
    for (const BookmarkNode& node : tree.nodes()) {
        if (node.kind == Kind::Bookmark && !node.url.empty() && seen.insert(node.url).second)
            urls.emplace_back(node.url);
    }
    return urls;
}

std::size_t dropDeadBookmarks(BookmarkTree& tree, const LinkReport& report)
{
    std::vector<bool> keep(tree.size());
    for (std::size_t i = 0; i < tree.size(); ++i)
        keep[i] = tree[i].kind != Kind::Bookmark || checkOf(tree[i], report).status != LinkStatus::Dead;
    return keepOnly(tree, keep);
}

std::size_t updateMovedUrls(BookmarkTree& tree, LinkReport& report)
{
    std::size_t updated = 0;
    for (BookmarkNode& node : tree.nodes()) {
        if (node.kind != Kind::Bookmark)
            continue;
        const LinkCheck& check = checkOf(node, report);
        if (check.status != LinkStatus::Moved || check.finalUrl.empty())
            continue;
        // Copied first: adding to the report may move the check it refers to.
        const LinkCheck moved = check;
        node.url = moved.finalUrl;
        report.add(moved.finalUrl, moved);
        ++updated;
    }
    return updated;
}

std::string describeLinkChecks(const BookmarkTree& tree, const LinkReport& report)
{
    constexpr std::array Order = {LinkStatus::Ok, LinkStatus::Moved, LinkStatus::Dead, LinkStatus::Unknown,
                                  LinkStatus::NotChecked};
    std::array<std::size_t, Order.size()> counts{};
    std::size_t bookmarks = 0;
    for (const BookmarkNode& node : tree.nodes()) {
        if (node.kind != Kind::Bookmark)
            continue;
        ++bookmarks;
        const LinkStatus status = checkOf(node, report).status;
        for (std::size_t i = 0; i < Order.size(); ++i)
            counts[i] += Order[i] == status ? 1 : 0;
    }
    std::string text = "links of " + std::to_string(bookmarks) + " bookmarks: ";
    for (std::size_t i = 0; i < Order.size(); ++i) {
        text += (i > 0 ? ", " : "") + std::to_string(counts[i]) + " ";
        text += linkStatusName(Order[i]);
    }
    return text;
}
