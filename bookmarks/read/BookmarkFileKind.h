// Whether a file is a bookmark file at all, decided from its bytes, so that the converter and a
// window drop refuse a binary, a spreadsheet or a README the same way. A bookmark file is one with
// a bookmark list (a <DL> tag) or the bookmark file type's DOCTYPE: an empty but real export,
// DOCTYPE and <DL><p></DL>, is one; a file that starts with binary bytes is none, whatever it
// holds. Of the rest, HTML is told apart the way browsers sniff it.
#pragma once

#include <string>
#include <string_view>

enum class BookmarkFileKind { Bookmarks, OtherHtml, Other };

// What the converter says after a file's name, and the window after the dropped file's.
inline constexpr std::string_view NotABookmarkFileMessage = "not a bookmark file";

// Reads the file as far as it takes to decide: a bookmark file only to its list, anything else to
// its end. Throws InOutError when the file cannot be opened or read.
BookmarkFileKind bookmarkFileKind(const std::string& fileName);
// The same for an open descriptor, read from its start.
BookmarkFileKind bookmarkFileKind(int fd);

// The same for a whole file's bytes in memory.
BookmarkFileKind bookmarkFileKindOf(std::string_view bytes);
