// The Markdown export, in CommonMark: the root title as a "#" heading, each folder as a heading
// one level deeper than the folder holding it (down to "######"), and its bookmarks as a list of
// links "- [Title](URL)" that any CommonMark parser reads back as the titles and URLs.
#pragma once

#include "BookmarkTree.h"
#include "ExportOutput.h"

#include <string>

void writeMarkdownExport(const BookmarkTree& tree, ExportOutput& out);
