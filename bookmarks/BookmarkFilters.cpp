/*
 * Narrows a bookmark tree to one folder, drops entries from it and counts what it holds. The code
 * relies on the tree being a flat array in which a parent comes before its children and a subtree
 * is one unbroken run, so single forward passes are enough. Removing duplicates and counting them
 * share one test for a repeated URL, so both agree on what a duplicate is. Removal only marks
 * entries, then leaves the compacting and renumbering to keepOnly.
 */
#include "BookmarkFilters.h"

#include "FolderPathWalker.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

using Kind = BookmarkNode::Kind;

// Tells the bookmarks whose URL an earlier bookmark already has. A bookmark with no URL has
// nothing to repeat: two of them are two different entries, not one entry twice. The views
// point into the tree, which must not change while this is in use.
class RepeatedUrls
{
public:
    // Also records the URL, so ask once per node and in tree order: a second call for the same
    // bookmark would report it as its own repeat.
    bool repeats(const BookmarkNode& node)
    {
        return node.kind == Kind::Bookmark && !node.url.empty() && !seen_.insert(node.url).second;
    }

private:
    std::unordered_set<std::string_view> seen_;
};

std::size_t folderOf(const BookmarkTree& tree, std::size_t node)
{
    return tree[node].kind == Kind::Folder ? node : tree[node].parent;
}

// Parents and depths are made relative to the new root: with top at 5, a node whose parent is 7
// gets parent 2.
BookmarkTree copySubtree(const BookmarkTree& tree, std::size_t top)
{
    const std::size_t end = tree.subtreeEnd(top);
    const std::size_t baseDepth = tree[top].depth;
    BookmarkTree subtree;
    std::vector<BookmarkNode>& nodes = subtree.nodes();
    nodes.reserve(end - top);
    nodes.front() = tree[top];
    for (std::size_t i = top + 1; i < end; ++i) {
        BookmarkNode& node = nodes.emplace_back(tree[i]);
        node.parent -= top;
        node.depth -= baseDepth;
    }
    // The copied top still has its old parent and depth, which mean nothing in the new tree.
    nodes.front().parent = BookmarkTree::Root;
    nodes.front().depth = 0;
    return subtree;
}

} // namespace

// The walk stops before the root, so its title is left out and an entry directly under it gets an
// empty path.
std::string folderPath(const BookmarkTree& tree, std::size_t node)
{
    std::vector<std::size_t> folders; // from the node's folder up to the top
    for (std::size_t i = folderOf(tree, node); i != BookmarkTree::Root; i = tree[i].parent)
        folders.push_back(i);
    std::string path;
    for (auto i = folders.rbegin(); i != folders.rend(); ++i)
        appendFolderTitle(path, tree[*i].title, tree[*i].depth);
    return path;
}

// When several folders share a path, the first in tree order is taken.
std::optional<BookmarkTree> selectFolder(const BookmarkTree& tree, std::string_view path)
{
    FolderPathWalker paths;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        if (tree[i].kind == Kind::Folder && paths.visit(tree[i]) == path)
            return copySubtree(tree, i);
    }
    return std::nullopt;
}

std::size_t removeDuplicateUrls(BookmarkTree& tree)
{
    const std::vector<BookmarkNode>& nodes = tree.nodes();
    std::vector<bool> keep(nodes.size());
    {
        // The scope drops the views before keepOnly moves the strings they point into.
        RepeatedUrls repeated;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            keep[i] = !repeated.repeats(nodes[i]);
    }
    return keepOnly(tree, keep);
}

// Needs a flag for every node, though a folder stays whatever its flag says. If node 1 goes,
// folder 2 becomes 1 and its child's parent changes from 2 to 1.
std::size_t keepOnly(BookmarkTree& tree, const std::vector<bool>& keep)
{
    std::vector<BookmarkNode>& nodes = tree.nodes();
    // Only bookmarks and separators go, so every parent stays; it comes before its children and
    // is renumbered first.
    std::vector<std::size_t> newIndex(nodes.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!keep[i] && nodes[i].kind != Kind::Folder)
            continue;
        newIndex[i] = kept;
        if (kept != i)
            nodes[kept] = std::move(nodes[i]);
        nodes[kept].parent = newIndex[nodes[kept].parent];
        ++kept;
    }
    const std::size_t removed = nodes.size() - kept;
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(kept), nodes.end());
    return removed;
}

BookmarkStats countBookmarks(const BookmarkTree& tree)
{
    BookmarkStats stats;
    RepeatedUrls repeated;
    // Starts past the root, which is not counted as a folder.
    for (std::size_t i = 1; i < tree.size(); ++i) {
        const BookmarkNode& node = tree[i];
        switch (node.kind) {
        case Kind::Folder:
            ++stats.folders;
            break;
        case Kind::Separator:
            ++stats.separators;
            break;
        case Kind::Bookmark:
            ++stats.bookmarks;
            // Three bookmarks with one URL count as two duplicates, the number removeDuplicateUrls
            // would remove.
            if (repeated.repeats(node))
                ++stats.duplicateUrls;
            break;
        }
    }
    return stats;
}

std::string describeStats(const BookmarkStats& stats)
{
    return std::to_string(stats.bookmarks) + " bookmarks in " + std::to_string(stats.folders) + " folders, " +
           std::to_string(stats.separators) + " separators, " + std::to_string(stats.duplicateUrls) +
           " duplicate URLs";
}
