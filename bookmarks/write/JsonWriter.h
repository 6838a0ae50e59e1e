// The JSON export: the tree as nested objects, each folder with its "children", every value
// written by nlohmann/json.
#pragma once

#include "BookmarkTree.h"
#include "ExportFormat.h"
#include "ExportOutput.h"

#include <string>

void writeJsonExport(const BookmarkTree& tree, const ExportOptions& options, ExportOutput& out);
