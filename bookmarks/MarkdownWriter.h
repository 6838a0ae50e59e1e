// The Markdown export, in CommonMark: the root title as a "#" heading, each folder as a heading
// one level deeper than the folder holding it (down to "######"), and its bookmarks as a list of
// links "- [Title](URL)" that any CommonMark parser reads back as the titles and URLs, a dead
// link marked after it.
#pragma once

#include "BookmarkTree.h"
#include "LinkReport.h"

#include <string>

std::string writeMarkdownExport(const BookmarkTree& tree, const LinkReport* links = nullptr);
