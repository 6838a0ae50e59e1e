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

// The tree as an HTML fragment of nested lists with real links (the root's title as a heading,
// each folder a list item with its title and its own list), for the clipboard's text/html, so
// that a word processor or a mail program keeps the links.
std::string writeLinkedHtml(const BookmarkTree& tree);
