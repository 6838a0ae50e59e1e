// Reads back the program's own JSON export (the json format of orvilane-convert and the window's
// Export): nested objects with a "type", their own keys, and a folder's "children" last.
#pragma once

#include "BookmarkTree.h"

#include <string_view>

// Everything the export writes comes back but the link check's keys, which describe a moment and
// not the bookmark: folders and bookmarks with their titles, URLs, dates, tags, keyword,
// description and toolbar and unfiled marks, and separators. Throws SourceReadError for text
// that is not JSON or not an export of ours.
BookmarkTree readJsonExport(std::string_view bytes);
