// Fuzzes --prune-empty and --sort on the trees the structure reader makes of any bytes. Pruning
// keeps every bookmark in its order and leaves no folder without one; sorting, by every key with
// and without folders first, keeps every node and each folder's own nodes, leaves each separator at
// its place among them, and sorting what is sorted changes nothing.
#include "BookmarkReader.h"
#include "FuzzOracle.h"
#include "TreePruning.h"
#include "TreeSorting.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using Kind = BookmarkNode::Kind;

std::vector<BookmarkNode> bookmarksOf(const std::vector<BookmarkNode>& nodes)
{
    std::vector<BookmarkNode> bookmarks;
    for (const BookmarkNode& node : nodes)
        if (node.kind == Kind::Bookmark)
            bookmarks.push_back(node);
    return bookmarks;
}

void checkPruned(const BookmarkTree& tree)
{
    BookmarkTree pruned = tree;
    pruneEmptyFolders(pruned);
    const std::vector<BookmarkNode> before = tree.nodes();
    const std::vector<BookmarkNode> after = pruned.nodes();
    std::vector<BookmarkNode> keptBookmarks = bookmarksOf(after);
    std::vector<BookmarkNode> allBookmarks = bookmarksOf(before);
    for (auto* list : {&keptBookmarks, &allBookmarks})
        for (BookmarkNode& node : *list)
            node.parent = node.depth = 0; // the folders around them may have gone
    require(keptBookmarks == allBookmarks);
    // Walked from the end, a folder has seen all it holds: it must hold a bookmark.
    std::vector<bool> holds(after.size(), false);
    for (std::size_t i = after.size(); i-- > 1;) {
        if (after[i].kind == Kind::Folder)
            require(holds[i]);
        if (after[i].kind == Kind::Bookmark || holds[i])
            holds[after[i].parent] = true;
    }
    require(pruned.root() == tree.root());
}

// A folder's own nodes as the sort leaves them alone: separators at their places, and the other
// nodes as a set.
struct FolderContent {
    std::vector<std::size_t> separatorPlaces;
    std::vector<std::tuple<Kind, std::string, std::string>> others;

    bool operator==(const FolderContent&) const = default;
};

// Each folder's content in the order folders are met; the same for a sorted tree, whose folders
// come in another order, once both lists are sorted by what the folders themselves are.
std::vector<std::pair<std::string, FolderContent>> contentsOf(const std::vector<BookmarkNode>& nodes)
{
    std::vector<FolderContent> contents(nodes.size());
    std::vector<std::size_t> counts(nodes.size(), 0);
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const BookmarkNode& node = nodes[i];
        FolderContent& content = contents[node.parent];
        if (node.kind == Kind::Separator)
            content.separatorPlaces.push_back(counts[node.parent]);
        else
            content.others.emplace_back(node.kind, node.title, node.url);
        ++counts[node.parent];
    }
    std::vector<std::pair<std::string, FolderContent>> folders;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kind != Kind::Folder)
            continue;
        std::sort(contents[i].others.begin(), contents[i].others.end());
        folders.emplace_back(std::to_string(nodes[i].depth) + "/" + nodes[i].title, std::move(contents[i]));
    }
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.separatorPlaces, a.second.others) <
               std::tie(b.first, b.second.separatorPlaces, b.second.others);
    });
    return folders;
}

void checkSorted(const BookmarkTree& tree, SortOrder order)
{
    const TreeSorting sorting(order, "");
    const BookmarkTree sorted = sorting.sorted(tree);
    require(sorted.size() == tree.size());
    require(sorted.root() == tree.root());
    require(contentsOf(sorted.nodes()) == contentsOf(tree.nodes()));
    require(sorting.sorted(sorted) == sorted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const BookmarkTree tree = readBookmarks(std::string_view(reinterpret_cast<const char*>(data), size));
    checkPruned(tree);
    for (const SortOrder::Key key :
         {SortOrder::Key::Title, SortOrder::Key::Url, SortOrder::Key::Added, SortOrder::Key::Visited})
        for (const bool foldersFirst : {false, true})
            checkSorted(tree, {key, foldersFirst});
    return 0;
}
