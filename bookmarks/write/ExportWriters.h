// Writes a BookmarkTree as text, Markdown, CSV (plain or for spreadsheets), JSON, a list of URLs,
// the bookmark file browsers import, XBEL or Org. The html format is not written from the tree: it
// is the line engine's converted file, see exportBookmarkFile.
#pragma once

#include "BookmarkTree.h"
#include "ExportFormat.h"
#include "ExportOutput.h"

#include <string>

// The export as UTF-8 bytes, into out as it is made; out is finished. Throws
// std::invalid_argument for ExportFormat::Html.
void writeExport(const BookmarkTree& tree, ExportFormat format, const ExportOptions& options,
                 ExportOutput& out);
// The same as one text.
std::string writeExport(const BookmarkTree& tree, ExportFormat format, const ExportOptions& options);
// The same written to a descriptor as it is made; throws WriteError when it takes fewer bytes.
void writeExport(const BookmarkTree& tree, ExportFormat format, const ExportOptions& options, int fd);
