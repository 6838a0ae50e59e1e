// Bookmark files generated in the shapes that cost a reader memory and time: many nodes with
// little in them, and a large export written the way browsers write theirs. Each is written in
// large blocks (a file written line by line reads back slower, which would skew a yardstick), and
// each function returns the file's size; a file that cannot be written throws std::runtime_error.
#pragma once

#include <cstddef>
#include <string>

// "<DL>" then count separators "<HR>", on one line.
std::size_t writeSeparatorFile(const std::string& fileName, std::size_t count);

// count bookmarks written "<A HREF=x>", with no title and nothing around them.
std::size_t writeBareLinkFile(const std::string& fileName, std::size_t count);

// count bookmarks as a browser exports them, about 186 bytes each: folders of a hundred, each with
// its dates, URLs and titles of varied length, now and then a description; no favicons.
std::size_t writeRealisticFile(const std::string& fileName, std::size_t count);

// The realistic export's size in the measurements: a million bookmarks, about 186 MB.
constexpr std::size_t RealisticBookmarks = 1'000'000;
