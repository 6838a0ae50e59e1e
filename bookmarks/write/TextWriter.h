// The text export: the root title, then each folder's title on a line of its own with what it
// holds indented under it, each bookmark as "Title - URL" or "Title (URL)", a dead link marked.
#pragma once

#include "BookmarkTree.h"
#include "ExportOutput.h"
#include "LinkReport.h"
#include "UrlStyle.h"

#include <string>

// links, when they were checked, marks the dead bookmarks; nullptr marks none.
void writeTextExport(const BookmarkTree& tree, UrlStyle urlStyle, const LinkReport* links, ExportOutput& out);
