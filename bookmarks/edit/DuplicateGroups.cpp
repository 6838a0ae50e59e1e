/*
 * Collects the pages that have several bookmarks. SamePageGroups is built from the tree first,
 * then a cursor walk asks it for each bookmark's page. The two are matched by the bookmark's
 * number alone.
 */
#include "DuplicateGroups.h"

#include "BookmarkTreeCursor.h"
#include "FolderPathWalker.h"
#include "SamePageGroups.h"

#include <numeric>

DuplicateGroups findDuplicates(const BookmarkTree& tree)
{
    const SamePageGroups pages(tree);
    DuplicateGroups groups;
    if (!pages.anyRepeated())
        return groups;
    std::vector<std::uint32_t> reported(pages.count(), SamePageGroups::NoGroup); // page -> groups index
    FolderPathWalker paths;
    std::size_t bookmark = 0;
    for (BookmarkTreeCursor cursor(tree); cursor.next();) {
        const BookmarkNode& node = cursor.node();
        const std::string_view folder = paths.visit(node);
        if (node.kind != BookmarkNode::Kind::Bookmark)
            continue;
        // Counts every bookmark, also those skipped below; otherwise the later ones would be
        // looked up under the wrong number.
        const std::uint32_t page = pages.groupOf(bookmark++);
        if (page == SamePageGroups::NoGroup || pages.size(page) < 2)
            continue;
        if (reported[page] == SamePageGroups::NoGroup) {
            reported[page] = static_cast<std::uint32_t>(groups.size());
            groups.push_back(DuplicateGroup{pages.url(page), {}});
        }
        groups[reported[page]].bookmarks.push_back(
            DuplicateBookmark{std::string(folder), node.title, node.added});
    }
    return groups;
}

std::size_t duplicateBookmarkCount(const DuplicateGroups& groups)
{
    // The sum takes the type of the start value, so a plain 0 would add up in int.
    return std::accumulate(
        groups.begin(), groups.end(), std::size_t{0},
        [](std::size_t sum, const DuplicateGroup& group) { return sum + group.bookmarks.size(); });
}
