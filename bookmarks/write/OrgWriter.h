// The Org export: folders as headings by depth, bookmarks as list items holding an Org link.
#pragma once

#include "BookmarkTree.h"
#include "ExportOutput.h"

void writeOrgExport(const BookmarkTree& tree, ExportOutput& out);
