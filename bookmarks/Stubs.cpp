// Placeholders so that the library links while its parts are written; each goes when its real
// source lands.
#include "BookmarkFilters.h"
#include "BookmarkReader.h"
#include "ExportBookmarkFile.h"
#include "ExportWriters.h"

#include <stdexcept>

BookmarkTree ReadBookmarks(std::string_view) { return {}; }
BookmarkTree ReadBookmarkFile(const std::string&) { return {}; }
std::string FolderPath(const BookmarkTree&, std::size_t) { return {}; }
std::optional<BookmarkTree> SelectFolder(const BookmarkTree&, std::string_view) { return std::nullopt; }
std::size_t RemoveDuplicateUrls(BookmarkTree&) { return 0; }
BookmarkStats CountBookmarks(const BookmarkTree&) { return {}; }
std::string DescribeStats(const BookmarkStats&) { return {}; }
std::string_view FormatName(ExportFormat) { return {}; }
std::optional<ExportFormat> FormatFromName(std::string_view) { return std::nullopt; }
std::string_view FormatExtension(ExportFormat) { return {}; }
std::string WriteExport(const BookmarkTree&, ExportFormat, const ExportOptions&) { throw std::logic_error("not yet"); }
std::string WriteLinkedHtml(const BookmarkTree&) { return {}; }
void ExportBookmarkFile(const std::string&, ExportFormat, const ExportOptions&, const std::string&) { throw std::logic_error("not yet"); }
