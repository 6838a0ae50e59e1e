// The folder path of every node while a tree is walked in document order, built a step at a time
// so that nobody climbs the parents of each bookmark again (a file can nest 100,000 folders).
//
// A path is the titles of the folders from the top, the root's title left out, joined by "/".
// So that a path names one folder only, a "/" inside a title is written "\/" and a backslash "\\".
#pragma once

#include "BookmarkTree.h"

#include <string>
#include <string_view>
#include <vector>

// Appends the title of a folder at that depth (1 for the root's children) to the path of the
// folder that holds it: escaped as above, after a "/" unless it is a top folder.
void appendFolderTitle(std::string& path, std::string_view title, std::size_t depth);

class FolderPathWalker
{
public:
    // The path of a folder includes its own title; a bookmark's or separator's is its folder's.
    // Every folder must be visited, in document order, before the nodes inside it.
    std::string_view visit(const BookmarkNode& node);

private:
    std::string path_;
    std::vector<std::size_t> lengths_; // the path's length at each depth of the open folders
};
