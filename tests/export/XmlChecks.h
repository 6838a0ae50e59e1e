// XBEL output checked with libxml2: valid against the XBEL 1.0 DTD, and read by libxml2's SAX
// parser for documents nested deeper than a DOM should be built.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The validity errors libxml2 finds in the document against the XBEL 1.0 DTD (kept here as the
// DTD's text, never fetched); empty when the document is well formed and valid.
std::string xbelValidityErrors(std::string_view document);

struct XmlShape {
    std::size_t elements = 0;
    std::size_t deepest = 0;
};
// The number of elements and the deepest nesting (the root's depth 0), read with libxml2's SAX
// parser with no limit on the depth; throws std::runtime_error when the document is not well formed.
XmlShape xmlShape(std::string_view document);
