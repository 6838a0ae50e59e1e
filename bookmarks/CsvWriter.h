// The CSV export (RFC 4180, UTF-8, CR LF): a header, then one row per bookmark with its folder
// path, title, URL, dates in ISO 8601 UTC, tags, keyword and description. The csv for
// spreadsheet programs has a byte-order mark, and a "'" before any field a spreadsheet would
// run as a formula; the plain csv keeps every field exactly.
#pragma once

#include "BookmarkTree.h"
#include "ExportFormat.h"
#include "ExportOutput.h"

#include <string>

void writeCsvExport(const BookmarkTree& tree, const ExportOptions& options, bool forSpreadsheets,
                    ExportOutput& out);
