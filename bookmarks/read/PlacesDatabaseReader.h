// Reads Firefox's places.sqlite, with its -wal file, into the tree of Firefox's own HTML export
// (see PlacesLayout.h). Firefox holds the database with an exclusive lock while it runs and keeps
// the newest bookmarks in the -wal, so both are copied into a private temporary folder and the
// copy is opened read-only: the user's files are never opened for writing, locked or changed.
#pragma once

#include "SourceReading.h"

#include <string>

// Throws SourceReadError when the files cannot be copied, the -wal a WAL database needs is missing,
// or the copy is not a places database (corrupt, encrypted or another SQLite file).
SourceReading readPlacesDatabase(const std::string& databasePath);
