// A converted line read back by libxml2's HTML parser, the way a browser shows it: the first
// link's text and href, and the elements the line opens, so that a test sees markup a URL would
// have smuggled in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct AnchorReadBack {
    bool found = false;
    std::string text;                  // the link's text content, in UTF-8
    std::string href;                  // its href attribute's value
    std::vector<std::string> elements; // every element's name, in document order
};

// The bytes are read as ISO-8859-1, so that any byte of an old export reads as one character
// whatever it is.
AnchorReadBack readAnchor(std::string_view html);
