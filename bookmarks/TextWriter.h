// The text export: the root title, then each folder's title on a line of its own with what it
// holds indented under it, each bookmark as "Title - URL" or "Title (URL)".
#pragma once

#include "BookmarkTree.h"
#include "ExportOutput.h"

#include <string>

void writeTextExport(const BookmarkTree& tree, int urlStyle, ExportOutput& out);
