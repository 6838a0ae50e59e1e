// Reads Pinboard's JSON export: an array of bookmarks with href, description (the title),
// extended (the description), time and tags (separated by spaces). Pinboard has no folders: the
// bookmarks come out as one flat list, in the export's order.
#pragma once

#include "BookmarkTree.h"
#include "SourceBytes.h"

// Throws SourceReadError for JSON that is truncated or invalid (naming the byte) or that is not
// an array of objects.
BookmarkTree readPinboard(SourceBytes bytes);
