// The CSV export (RFC 4180, UTF-8, CR LF): a header, then one row per bookmark with its folder
// path, title, URL, dates in ISO 8601 UTC, tags, keyword and description. The csv for
// spreadsheet programs has a byte-order mark, and a "'" before any field a spreadsheet would
// run as a formula; the plain csv keeps every field exactly.
#pragma once

#include "BookmarkTree.h"
#include "ExportFormat.h"
#include "ExportOutput.h"

#include <string>
#include <string_view>

// The same rules for other csv files this program writes: a field quoted only when it must be
// (its formula guarded for spreadsheets), the header with the byte-order mark when asked, and the
// record end.
inline constexpr std::string_view CsvRowEnd = "\r\n";
void appendCsvField(std::string& row, std::string_view field, bool guardFormulas);
void appendCsvStart(std::string& csv, std::string_view header, bool byteOrderMark);

void writeCsvExport(const BookmarkTree& tree, const ExportOptions& options, bool forSpreadsheets,
                    ExportOutput& out);
