// Placeholder so that the library links while this part is written; it goes when the real
// source lands.
#include "BookmarkFilters.h"

std::string folderPath(const BookmarkTree&, std::size_t) { return {}; }
std::optional<BookmarkTree> selectFolder(const BookmarkTree&, std::string_view) { return std::nullopt; }
std::size_t removeDuplicateUrls(BookmarkTree&) { return 0; }
BookmarkStats countBookmarks(const BookmarkTree&) { return {}; }
std::string describeStats(const BookmarkStats&) { return {}; }
