// The bookmark file every browser imports: the tree written back laid out as Firefox and Chrome
// write their own exports, with every attribute the tree holds. Not the html export, which is the
// line engine's converted file with each URL in its title.
#pragma once

#include "BookmarkTree.h"
#include "ExportFormat.h"
#include "ExportOutput.h"

// The dates are left out with options.removeDates, as the other writers leave them out.
void writeNetscapeExport(const BookmarkTree& tree, const ExportOptions& options, ExportOutput& out);
