// Placeholder so that the library links while this part is written; it goes when the real
// source lands.
#include "ExportBookmarkFile.h"

#include <stdexcept>

void exportBookmarkFile(const std::string&, ExportFormat, const ExportOptions&, const std::string&) { throw std::logic_error("not yet"); }
