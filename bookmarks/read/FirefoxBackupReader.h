// Reads Firefox's bookmark backups: the bookmarkbackups/*.jsonlz4 files Firefox makes each day,
// and the .json of the Library's Backup. Both hold the places tree as nested JSON objects and give
// the same tree as the places database (see PlacesLayout.h).
#pragma once

#include "SourceBytes.h"
#include "SourceReading.h"

#include <string>
#include <string_view>

// A .jsonlz4 file is recognised by its "mozLz40" header and decompressed first; anything else is
// read as JSON. Throws SourceReadError for a jsonlz4 file whose size field does not match its
// content, for JSON that is truncated or invalid, and for JSON that is not a backup.
SourceReading readFirefoxBackup(SourceBytes bytes);

// The JSON a .jsonlz4 file holds. Throws SourceReadError as readFirefoxBackup does.
std::string decompressJsonlz4(std::string_view bytes);
