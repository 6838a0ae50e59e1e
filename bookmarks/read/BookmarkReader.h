// Reads a bookmark file into a BookmarkTree the way a browser's import reads it: one pass of a
// small HTML tokenizer over the decoded text, with no backtracking and no recursion.
#pragma once

#include "BookmarkTree.h"
#include "HtmlToken.h"

#include <cstddef>
#include <string>
#include <string_view>

// Reads decoded UTF-8 text. Never fails: whatever the text holds, a tree comes out. The favicons
// are kept unless the options skip them.
BookmarkTree readBookmarks(std::string_view text, HtmlTokenizerOptions options = {});

// readBookmarkFile reads a UTF-8 file in blocks of this size, tokenizing each as it comes.
constexpr std::size_t BookmarkFileBlock = 256 * 1024;

// Reads a file (decoded with decodeHtmlText, legacyCharset the charset of a file that declares
// none and is not UTF-8). Throws InOutError, with the engine's codes and messages, when the file
// cannot be opened or read; "-" is not special here.
BookmarkTree readBookmarkFile(const std::string& fileName, std::string_view legacyCharset = {},
                              HtmlTokenizerOptions options = {});
// The same in blocks of blockSize bytes (1,024 at least), so that tests and fuzzers can put a
// block's end anywhere in a small file.
BookmarkTree readBookmarkFile(const std::string& fileName, std::size_t blockSize,
                              std::string_view legacyCharset = {}, HtmlTokenizerOptions options = {});
// The same for an open descriptor, read from its start.
BookmarkTree readBookmarkFile(int fd, std::string_view legacyCharset = {}, HtmlTokenizerOptions options = {});
