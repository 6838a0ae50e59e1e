// --check-links for orvilane-convert: checks the links of a tree, with a progress line on a
// terminal, then leaves out dead bookmarks (--drop-dead) and writes moved ones' new URLs
// (--update-moved).
#pragma once

#include "BookmarkTree.h"
#include "ConvertOptions.h"
#include "LinkReport.h"

#include <string>

struct TreeLinkCheck {
    LinkReport report;
    std::string summary; // for --stats, of the tree as it was checked
};

// Throws ConverterError when a signal stopped the check and its handler let the program go on.
TreeLinkCheck checkTreeLinks(BookmarkTree& tree, const ConvertOptions& options);
