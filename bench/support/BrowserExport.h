// The file every benchmark measures on: an export shaped like a current browser's, 16,368 lines
// (the window's limit), folders of 60 bookmarks with ADD_DATE/LAST_MODIFIED, favicon data URIs
// on most of them, LF line ends, about 13 MB.
#pragma once

#include <cstddef>
#include <string>

// Writes the export to fileName and returns its size in bytes.
std::size_t writeBrowserExport(const std::string& fileName);

// The yardstick of every pass over a file: read it in large blocks and count its line ends with
// memchr, nothing more. Exits the benchmark with a message when the file cannot be read.
std::size_t countLineEnds(const std::string& fileName);
