// The text export: the root title, then each folder's title on a line of its own with what it
// holds indented under it, each bookmark as "Title - URL" or "Title (URL)", a dead link marked.
#pragma once

#include "BookmarkTree.h"
#include "LinkReport.h"

#include <string>

std::string writeTextExport(const BookmarkTree& tree, int urlStyle, const LinkReport* links = nullptr);
