// Placeholder so that the library links while this part is written; it goes when the real
// source lands.
#include "BookmarkReader.h"

BookmarkTree readBookmarks(std::string_view) { return {}; }
BookmarkTree readBookmarkFile(const std::string&) { return {}; }
