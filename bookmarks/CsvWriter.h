// The CSV export (RFC 4180, UTF-8, CR LF): a header, then one row per bookmark with its folder
// path, title, URL, dates in ISO 8601 UTC, tags, keyword and description.
#pragma once

#include "BookmarkTree.h"
#include "ExportFormat.h"

#include <string>

std::string writeCsvExport(const BookmarkTree& tree, const ExportOptions& options);
