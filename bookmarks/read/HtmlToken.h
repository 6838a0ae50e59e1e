// The tokens of an HTML tokenizer, as views into the text they were read from, and its options.
#pragma once

#include "ByteKernels.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The tags the reader acts on; every other tag is Other.
enum class HtmlTag : std::uint8_t { Other, A, Dd, Dl, Dt, H1, H2, H3, H4, H5, H6, Hr };

struct HtmlAttribute {
    std::string_view name;  // as written
    std::string_view value; // as written, character references not decoded; empty when valueless

    bool is(std::string_view lowerName) const
    {
        return byteKernels::equalsIgnoringAsciiCase(name, lowerName);
    }
};

struct HtmlToken {
    enum class Kind { Text, StartTag, EndTag };

    Kind kind = Kind::Text;
    HtmlTag tag = HtmlTag::Other;          // Other for text
    std::string_view text;                 // Text: as written, character references not decoded
    std::vector<HtmlAttribute> attributes; // tags: in the order written, duplicates too; none for text
};

struct HtmlTokenizerOptions {
    // Leaves the favicons (ICON, ICON_URI), most of an export's bytes, out of every token, for a
    // reader whose output has no use for them.
    bool skipFavicons = false;
};

// Whether an attribute is a favicon, ICON or ICON_URI in any case.
inline bool isFaviconAttribute(std::string_view name)
{
    return byteKernels::equalsIgnoringAsciiCase(name, "icon") ||
           byteKernels::equalsIgnoringAsciiCase(name, "icon_uri");
}
