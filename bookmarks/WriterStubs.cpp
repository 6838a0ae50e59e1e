// Placeholder so that the library links while this part is written; it goes when the real
// source lands.
#include "ExportFormat.h"
#include "ExportWriters.h"

#include <stdexcept>

std::string_view formatName(ExportFormat) { return {}; }
std::optional<ExportFormat> formatFromName(std::string_view) { return std::nullopt; }
std::string_view formatExtension(ExportFormat) { return {}; }
std::string writeExport(const BookmarkTree&, ExportFormat, const ExportOptions&) { throw std::logic_error("not yet"); }
std::string writeLinkedHtml(const BookmarkTree&) { return {}; }
