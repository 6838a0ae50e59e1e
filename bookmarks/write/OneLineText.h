// How titles and URLs are put on the lines of the line-based exports (text, Markdown, urls), so
// that no entry ever spills onto a second line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Indentation stops growing past this many levels in the indented exports (text, Markdown):
// folders nested a hundred thousand deep would otherwise make the output grow with the square of
// the depth. Deeper entries are indented as the deepest.
constexpr std::size_t MaxIndentLevels = 32;

// The text with every control character (line breaks, tabs, ...) turned into a space.
std::string oneLineText(std::string_view text);

// The URL as a browser's URL parser takes it in: leading and trailing spaces and control
// characters dropped, tabs and line breaks inside removed.
std::string browserUrl(std::string_view url);

// The C0 controls and DEL.
inline bool isControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}
