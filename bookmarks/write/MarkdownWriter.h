// The Markdown export, in CommonMark: the root title as a "#" heading, then the tree in file
// order as one nested list, as the clipboard's HTML has it: a folder is an item "- **Title**"
// holding the list of what it holds, a bookmark a link "- [Title](URL)" that any CommonMark
// parser reads back as the title and URL, a dead link marked after it, a separator "- ***".
#pragma once

#include "BookmarkTree.h"
#include "ExportOutput.h"
#include "LinkReport.h"

#include <string>

// links, when they were checked, marks the dead bookmarks; nullptr marks none.
void writeMarkdownExport(const BookmarkTree& tree, const LinkReport* links, ExportOutput& out);
