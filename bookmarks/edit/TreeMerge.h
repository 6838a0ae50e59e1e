// Several bookmark trees made one, for --merge: the folders of one path (the titles from the top)
// become one folder, where the first of them comes, holding what each of them holds in the order
// the trees were added; every tree's toolbar folder becomes one toolbar folder, whatever each
// browser calls it (by its role: a folder of its title that is no toolbar stays another folder),
// and its unfiled folder likewise. The root and each merged folder keep the
// title and attributes of the first. No walk recurses: 100,000 nested folders merge as any others.
#pragma once

#include "BookmarkTree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TreeMerge
{
public:
    TreeMerge();

    // The tree's nodes come after those of the trees added before. It is kept until take().
    void add(BookmarkTree tree);
    // The merged tree; the merge is empty again.
    BookmarkTree take();

private:
    static constexpr std::uint32_t NotAFolder = UINT32_MAX;

    // A node of the merged tree, as where its fields are: the node at that offset of a source's
    // encoding (a folder's first occurrence), and for a folder which merged folder it is.
    struct Item {
        std::uint32_t source = 0;
        std::uint32_t folder = NotAFolder;
        std::size_t offset = 0;
    };
    struct Folder {
        Item header;
        std::vector<Item> children;
    };

    std::uint32_t folderFor(std::uint32_t parent, const BookmarkNode& node, const Item& header);

    std::vector<BookmarkTree> sources_;
    std::vector<Folder> folders_; // the root first
    // A folder's key is its parent's number and its title, or the toolbar's or unfiled folder's
    // own name for those at the top.
    std::unordered_map<std::string, std::uint32_t> folderOfKey_;
};
