// Finds the tags of an HTML text, in order: where each begins and ends, its name, whether it
// closes. A comment or a declaration is a tag with no name; the raw text of a script, a style, a
// title, a textarea or an xmp belongs to the tag that opens it, and plaintext runs to the end.
//
// A scan of our own: what uses it needs only where tags, comments and raw text begin and end, and
// nothing decoded. A parser that builds a tree would cost as much as the view's own build.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct HtmlTag {
    std::size_t begin = 0;
    std::size_t end = 0;     // just after it, and after the raw text it opens
    std::size_t nameEnd = 0; // just after its name, where its attributes begin
    std::string name;        // lower case; empty for a comment or a declaration
    bool closing = false;
};

class HtmlTagScanner
{
public:
    explicit HtmlTagScanner(std::string_view html) : html_(html) {}

    // The next tag from position on; false at the end of the text.
    bool next(std::size_t from, HtmlTag& tag) const;

    // Text with its ASCII capitals made small, as tag and attribute names compare.
    static std::string lowered(std::string_view text);

private:
    bool read(std::size_t at, HtmlTag& tag) const;
    std::size_t endOfTag(std::size_t at) const;

    std::string_view html_;
};
