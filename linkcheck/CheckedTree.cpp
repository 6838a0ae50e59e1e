/*
 * Joins a bookmark tree with the results of a link check, using each bookmark's URL as the key
 * into the report. bookmarkUrls() supplies the list to check; the other functions look the results
 * up again, to drop, rewrite or count bookmarks. A URL changed in the tree therefore needs an
 * entry in the report too.
 */
#include "CheckedTree.h"

#include "BookmarkTreeCursor.h"
#include "TreeEdits.h"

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
    // The cursor reuses its strings, so the set keeps copies of its own.
    std::unordered_set<std::string> seen;
    for (BookmarkTreeCursor cursor(tree); cursor.next();) {
        const BookmarkNode& node = cursor.node();
        // insert() tells whether the URL is new, so the first occurrence sets the order.
        if (node.kind == Kind::Bookmark && !node.url.empty() && seen.insert(node.url).second)
            urls.emplace_back(node.url);
    }
    return urls;
}

std::size_t dropDeadBookmarks(BookmarkTree& tree, const LinkReport& report)
{
    return keepOnly(tree, [&report](const BookmarkNode& node) {
        // Folders are kept whatever they hold, and so are unknown links; only a dead result
        // removes a bookmark.
        return node.kind != Kind::Bookmark || checkOf(node, report).status != LinkStatus::Dead;
    });
}

std::size_t updateMovedUrls(BookmarkTree& tree, LinkReport& report)
{
    std::size_t updated = 0;
    // Used here as a walk that may change nodes: the function returns true for each one, so
    // nothing is removed and the count is kept separately.
    keepOnly(tree, [&report, &updated](BookmarkNode& node) {
        if (node.kind != Kind::Bookmark)
            return true;
        const LinkCheck& check = checkOf(node, report);
        if (check.status != LinkStatus::Moved || check.finalUrl.empty())
            return true;
        // Copied first: adding to the report may move the check it refers to.
        const LinkCheck moved = check;
        node.url = moved.finalUrl;
        // Without this entry, looking up the bookmark's new URL would no longer lead to its check.
        report.add(moved.finalUrl, moved);
        ++updated;
        return true;
    });
    return updated;
}

std::string describeLinkChecks(const BookmarkTree& tree, const LinkReport& report)
{
    // Fixes both the order of the text and the meaning of each index in counts.
    constexpr std::array Order = {LinkStatus::Ok, LinkStatus::Moved, LinkStatus::Dead, LinkStatus::Unknown,
                                  LinkStatus::NotChecked};
    std::array<std::size_t, Order.size()> counts{};
    std::size_t bookmarks = 0;
    for (BookmarkTreeCursor cursor(tree); cursor.next();) {
        const BookmarkNode& node = cursor.node();
        if (node.kind != Kind::Bookmark)
            continue;
        ++bookmarks;
        // Counts bookmarks, not distinct URLs: two bookmarks with the same dead link add 2.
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
