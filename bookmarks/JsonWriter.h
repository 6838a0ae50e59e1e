// The JSON export: the tree as nested objects, each folder with its "children", every value
// written by nlohmann/json.
#pragma once

#include "BookmarkTree.h"
#include "ExportFormat.h"

#include <string>

std::string writeJsonExport(const BookmarkTree& tree, const ExportOptions& options);
