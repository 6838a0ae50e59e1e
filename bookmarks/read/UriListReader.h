// Reads a plain list of URLs (text/uri-list): one a line, lines starting with '#' comments, blank
// lines passed over. The URLs come out as one flat list, each titled with itself.
#pragma once

#include "BookmarkTree.h"

#include <string_view>

BookmarkTree readUriList(std::string_view bytes);
