// Reads the Chromium family's Bookmarks file (Chrome, Chromium, Edge, Brave, Vivaldi, Opera; the
// newer AccountBookmarks has the same form) into the tree of the browser's own HTML export.
#pragma once

#include "SourceBytes.h"
#include "SourceReading.h"

// The bookmark bar is the toolbar folder under its own name, the children of "other" are at the
// top level and "synced" is a folder when it has children; other roots (Vivaldi's trash) are left
// out and counted. Throws SourceReadError for bytes that are not such a file.
SourceReading readChromiumBookmarks(SourceBytes bytes);
