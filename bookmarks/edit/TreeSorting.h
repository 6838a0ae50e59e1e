// Sorts what each folder of a tree holds, without recursion, however deep the folders nest.
//
// The sort is stable: nodes of equal keys keep their file order. Separators stay where they are
// and split their folder into sections, each sorted apart. A node without the key (a folder or
// a bookmark with no URL, a missing date, an empty title) comes after those with it.
//   title    ICU's collation of the user's locale (TitleCollator)
//   url      the scheme and host without case, the rest byte by byte
//   added    oldest first
//   visited  least recently visited first
// With foldersFirst the folders of each section come before its bookmarks, each sorted apart.
#pragma once

#include "BookmarkTree.h"
#include "SortOrder.h"
#include "TitleCollator.h"

#include <string>

class TreeSorting
{
public:
    // Titles are ordered by the collation of locale (TitleCollator's name of it).
    explicit TreeSorting(SortOrder order, std::string_view locale = TitleCollator::userLocale());

    // The tree with every folder's nodes in this order; every node is kept, with all its fields.
    BookmarkTree sorted(const BookmarkTree& tree) const;

private:
    SortOrder order_;
    TitleCollator collator_;
};
