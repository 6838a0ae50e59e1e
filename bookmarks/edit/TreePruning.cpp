#include "TreePruning.h"

#include "BookmarkTreeCursor.h"
#include "KeptNodes.h"

#include <optional>
#include <vector>

namespace {

using Kind = BookmarkNode::Kind;

// For each node, whether it is a folder with a bookmark somewhere inside. A bookmark marks the
// folders open around it from the innermost out, and stops at one already marked: everything
// around that one is marked too, so each folder is marked once.
std::vector<bool> foldersWithBookmarks(const BookmarkTree& tree)
{
    std::vector<bool> holds(tree.size(), false);
    std::vector<std::size_t> open;
    for (BookmarkTreeCursor cursor(tree); cursor.next();) {
        const BookmarkNode& node = cursor.node();
        open.resize(node.depth);
        if (node.kind == Kind::Folder)
            open.push_back(cursor.index());
        else if (node.kind == Kind::Bookmark)
            for (auto folder = open.rbegin(); folder != open.rend() && !holds[*folder]; ++folder)
                holds[*folder] = true;
    }
    return holds;
}

} // namespace

std::size_t pruneEmptyFolders(BookmarkTree& tree)
{
    const std::vector<bool> holds = foldersWithBookmarks(tree);
    // An empty folder's subtree holds nothing worth keeping, and is passed over whole.
    KeptNodes kept(tree);
    std::optional<std::size_t> skippedDepth;
    std::size_t removed = 0;
    BookmarkTreeCursor cursor(tree);
    for (cursor.next(); cursor.next();) {
        const BookmarkNode& node = cursor.node();
        if (skippedDepth && node.depth > *skippedDepth) {
            removed += node.kind == Kind::Folder ? 1 : 0;
            continue;
        }
        skippedDepth.reset();
        if (node.kind == Kind::Folder && !holds[cursor.index()]) {
            skippedDepth = node.depth;
            ++removed;
            continue;
        }
        kept.keep(node);
    }
    tree = kept.take();
    return removed;
}
