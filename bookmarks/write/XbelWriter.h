// The XBEL export: XBEL 1.0 with its DOCTYPE, written by libxml2's XML writer as the tree is
// walked, so that a file of any size or depth streams out a few entries at a time.
#pragma once

#include "BookmarkTree.h"
#include "ExportFormat.h"
#include "ExportOutput.h"

#include <string>
#include <string_view>

// Folders with their title, desc, added date and folded state; bookmarks with href, title,
// desc and added, modified and visited dates; separators. XBEL has no place for tags, keywords,
// favicons or the toolbar, and its folders no modified date: those are left out.
void writeXbelExport(const BookmarkTree& tree, const ExportOptions& options, ExportOutput& out);

// The text as XML 1.0 can hold it: each byte that is no UTF-8 and each character XML does not
// allow (the C0 controls but tab and line breaks, U+FFFE, U+FFFF) becomes U+FFFD, so that a
// stray control character leaves a visible mark instead of an unreadable file.
std::string xmlText(std::string_view text);
