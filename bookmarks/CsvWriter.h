// The CSV export (RFC 4180, UTF-8, CR LF): a header, then one row per bookmark with its folder
// path, title, URL, dates in ISO 8601 UTC, tags, keyword and description.
#pragma once

#include "BookmarkTree.h"
#include "ExportFormat.h"
#include "ExportOutput.h"

#include <cstdint>
#include <optional>
#include <string>

void writeCsvExport(const BookmarkTree& tree, const ExportOptions& options, ExportOutput& out);

// "2023-05-01T12:00:00Z"; empty for a value that is no date between the years 0 and 9999.
std::string isoDate(std::optional<std::int64_t> value);
