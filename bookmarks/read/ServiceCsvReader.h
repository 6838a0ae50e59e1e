// Reads the CSV exports of read-later and bookmark services (Raindrop, Pocket, Instapaper): each
// service's folder or collection becomes a folder, its tags the tags, its time the added date.
// The columns are found by the header row's names, so their order does not matter.
#pragma once

#include "BookmarkTree.h"
#include "SourceKind.h"

#include <string_view>

// The CSV kind whose columns the header row (the file's first line) names; Unknown for none.
SourceKind csvSourceKindOfHeader(std::string_view headerLine);

// Reads the export of kind (RaindropCsv, PocketCsv or InstapaperCsv). Throws SourceReadError when
// the header row lacks a column the kind needs, or a quoted field is never closed.
BookmarkTree readServiceCsv(std::string_view bytes, SourceKind kind);
