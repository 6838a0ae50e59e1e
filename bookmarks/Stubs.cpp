// Placeholders so that the library links while its parts are written; each goes when its real
// source lands.
#include "BookmarkFilters.h"
#include "BookmarkReader.h"
#include "ExportBookmarkFile.h"
#include "ExportWriters.h"

#include <stdexcept>

// Neither reader looks at its input, so an empty tree says nothing about the source.
BookmarkTree readBookmarks(std::string_view) { return {}; }
BookmarkTree readBookmarkFile(const std::string&) { return {}; }
std::string folderPath(const BookmarkTree&, std::size_t) { return {}; }
// No path selects a folder: the result is nullopt, not an empty tree.
std::optional<BookmarkTree> selectFolder(const BookmarkTree&, std::string_view) { return std::nullopt; }
// The tree is left as it is, which the count of zero agrees with.
std::size_t removeDuplicateUrls(BookmarkTree&) { return 0; }
BookmarkStats countBookmarks(const BookmarkTree&) { return {}; }
std::string describeStats(const BookmarkStats&) { return {}; }
std::string_view formatName(ExportFormat) { return {}; }
std::optional<ExportFormat> formatFromName(std::string_view) { return std::nullopt; }
std::string_view formatExtension(ExportFormat) { return {}; }
// Throws, where an empty string could be taken for a finished export.
std::string writeExport(const BookmarkTree&, ExportFormat, const ExportOptions&) { throw std::logic_error("not yet"); }
std::string writeLinkedHtml(const BookmarkTree&) { return {}; }
// Throws before any file is read or written.
void exportBookmarkFile(const std::string&, ExportFormat, const ExportOptions&, const std::string&) { throw std::logic_error("not yet"); }
