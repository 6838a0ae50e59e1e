// What can be done to a whole tree before it is written: keep one folder, drop duplicate URLs,
// count what it holds.
#pragma once

#include "BookmarkTree.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The folder path of a node as the csv folder column writes it: the titles of its folders from
// the top (the root's own title left out), joined by "/", a folder's path ending in its own title.
// A "/" inside a title is written "\/" and a backslash "\\", so that a path names one folder.
std::string folderPath(const BookmarkTree& tree, std::size_t node);

// The folders whose folderPath is path, as one tree: its root is the first of them (title and
// attributes kept), holding what each of them holds, in file order. Folders of one path are
// usually one folder written twice (two imports of the same toolbar), so none is left out.
// nullopt when no folder has that path.
std::optional<BookmarkTree> selectFolder(const BookmarkTree& tree, std::string_view path);

// Keeps only the first bookmark of each URL, in file order; returns how many were dropped.
// Bookmarks with no URL are all kept: they have no URL to repeat.
std::size_t removeDuplicateUrls(BookmarkTree& tree);

// Keeps only the first bookmark of each page (SamePageGroups), which takes the tags of those
// dropped that it lacks and the earliest added date of them all; returns how many were dropped.
std::size_t removeSamePageDuplicates(BookmarkTree& tree);

// What --unique keeps of bookmarks that repeat one another.
enum class UniqueUrls { Off, Exact, SamePage };
std::size_t removeDuplicates(BookmarkTree& tree, UniqueUrls unique);

// Copies the tree node by node in file order, handing each bookmark and separator to edit, which
// may change its fields (not its kind) and returns false to leave it out. Every folder stays, with
// what it still holds. Returns how many nodes went.
std::size_t keepOnly(BookmarkTree& tree, const std::function<bool(BookmarkNode&)>& edit);

struct BookmarkStats {
    std::size_t bookmarks = 0;
    std::size_t folders = 0; // the root not counted
    std::size_t separators = 0;
    std::size_t duplicateUrls = 0; // bookmarks whose URL an earlier bookmark already has (none if empty)
};
BookmarkStats countBookmarks(const BookmarkTree& tree);

// "N bookmarks in M folders, K separators, D duplicate URLs"
std::string describeStats(const BookmarkStats& stats);
