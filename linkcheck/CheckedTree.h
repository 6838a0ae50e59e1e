// What a link check does to a tree and tells about it: the URLs to check, dead bookmarks left
// out, moved ones given their new URL, and the counts for --stats.
#pragma once

#include "BookmarkTree.h"
#include "LinkReport.h"

#include <string>
#include <vector>

// Every bookmark's URL, in file order, each once.
std::vector<std::string> bookmarkUrls(const BookmarkTree& tree);

// Leaves out the bookmarks whose link is dead; returns how many.
std::size_t dropDeadBookmarks(BookmarkTree& tree, const LinkReport& report);

// Writes the final URL into each bookmark whose link moved, and enters it in the report with
// the same check, so that the writers still find it; returns how many.
std::size_t updateMovedUrls(BookmarkTree& tree, LinkReport& report);

// "links of 120 bookmarks: 100 ok, 5 moved, 10 dead, 3 unknown, 2 not checked"
std::string describeLinkChecks(const BookmarkTree& tree, const LinkReport& report);
