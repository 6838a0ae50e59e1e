// Reads a bookmark file into a BookmarkTree the way a browser's import reads it: one pass of a
// small HTML tokenizer over the decoded text, with no backtracking and no recursion.
#pragma once

#include "BookmarkTree.h"

#include <string>
#include <string_view>

// Reads decoded UTF-8 text. Never fails: whatever the text holds, a tree comes out.
BookmarkTree readBookmarks(std::string_view text);

// Reads a file (decoded with decodeHtmlText). Throws InOutError, with the engine's codes and
// messages, when the file cannot be opened or read; "-" is not special here.
BookmarkTree readBookmarkFile(const std::string& fileName);
