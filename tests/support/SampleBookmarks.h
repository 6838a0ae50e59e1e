// Bookmark files made up by the tests: bookmark lines as browsers write them, numbered so that every one
// differs. Standard C++ only, for the engine's tests as for the windows'.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// One bookmark's line without its line end: <DT><A HREF="url" attributes>title</A>.
inline std::string bookmarkLine(const std::string& url, const std::string& title,
                                const std::string& attributes = {})
{
    return "<DT><A HREF=\"" + url + "\"" + attributes + ">" + title + "</A>";
}

// What numberedBookmarks writes for each number.
struct NumberedBookmarks {
    std::size_t count = 0;
    std::size_t first = 1;                    // the first bookmark's number
    std::string url = "https://example.org/"; // each URL is this followed by the bookmark's number
    std::function<std::string(std::size_t)> title = [](std::size_t n) {
        return "Bookmark " + std::to_string(n);
    };
    std::function<std::string(std::size_t)> attributes = [](std::size_t) { return std::string(); };
    std::string indent;         // before each line
    std::string lineEnd = "\n"; // after each line
};

// count bookmark lines, numbered from shape.first on.
inline std::string numberedBookmarks(const NumberedBookmarks& shape)
{
    std::string lines;
    for (std::size_t n = shape.first; n < shape.first + shape.count; ++n)
        lines += shape.indent +
                 bookmarkLine(shape.url + std::to_string(n), shape.title(n), shape.attributes(n)) +
                 shape.lineEnd;
    return lines;
}

// The lines as a bookmark list, the body of a bookmark file: <DL><p>, the lines, </DL><p>.
inline std::string bookmarkList(const std::string& lines, const std::string& lineEnd = "\n")
{
    return "<DL><p>" + lineEnd + lines + "</DL><p>" + lineEnd;
}
