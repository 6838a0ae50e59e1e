// Reads XBEL 1.0, the XML bookmark format of Floccus, KDE (Konqueror, Dolphin's places), Falkon
// and Otter: its title and desc, folders, bookmarks with their href, <title>, <desc> and added,
// modified and visited times, and separators. Streamed through libxml2's reader, so no document is ever built.
#pragma once

#include "BookmarkTree.h"

#include <string_view>

// Throws SourceReadError naming the line of the first XML error (a truncated file included), or
// saying that the document's root is not <xbel>.
BookmarkTree readXbel(std::string_view bytes);
