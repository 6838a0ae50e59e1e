// The Markdown export, in CommonMark: the root title as a "#" heading, then the tree in file
// order as one nested list, as the clipboard's HTML has it: a folder is an item "- **Title**"
// holding the list of what it holds, a bookmark a link "- [Title](URL)" that any CommonMark
// parser reads back as the title and URL, a separator "- ***".
#pragma once

#include "BookmarkTree.h"
#include "ExportOutput.h"

#include <string>

void writeMarkdownExport(const BookmarkTree& tree, ExportOutput& out);
