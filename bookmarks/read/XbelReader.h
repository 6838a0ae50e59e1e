// Reads XBEL 1.0, the XML bookmark format of Floccus, KDE (Konqueror, Dolphin's places), Falkon
// and Otter: its title and desc, folders, bookmarks with their href, <title>, <desc> and added,
// modified and visited times, and separators. Streamed through libxml2's reader, so no document is ever
// built.
#pragma once

#include "BookmarkTree.h"

#include <cstddef>
#include <string_view>

// The deepest entry (the root's children are 1) in a file the reader takes: libxml2 refuses
// documents nested deeper than 257 elements unless told that the input is trusted, and lifting
// that limit makes its reader slow down faster than the depth grows. Above the entries is <xbel>,
// below them their <title>.
constexpr std::size_t XbelReadableDepth = 255;

// Throws SourceReadError naming the line of the first XML error (a truncated file included), or
// saying that the document's root is not <xbel>.
BookmarkTree readXbel(std::string_view bytes);
