// Where an HTML text too long for one document of the view is cut into parts the view shows one
// at a time. Qt lays a document out in 26.6 fixed-point pixels: past about 33 million pixels (two
// million rules on screen, a few hundred thousand lines at a printer's resolution) its layout
// never ends, and a document of a hundred megabytes takes gigabytes. A part stays far below both.
//
// A part ends before a tag that starts a block (a bookmark, a rule, a paragraph, a list), outside
// any table, preformatted text, comment or script, so each part reads as that stretch of the whole
// did. It begins with the lists that are open where it starts (the innermost 64), so its
// indentation is kept.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DocumentPart {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string opening; // the tags of the lists open at begin, outermost first

    bool operator==(const DocumentPart&) const = default;
};

class DocumentParts
{
public:
    struct Limits {
        // A text within both is shown whole: a browser's export of tens of thousands of bookmarks,
        // with their icons, is. Only the bytes between tags count here.
        std::size_t wholeBytes = 16 * 1024 * 1024;
        std::size_t wholeBlocks = 40'000;
        // Otherwise each part ends at the first place it may end past either of these, or at the
        // next place outside a tag past twice as much, when none comes sooner. A part of either
        // takes the view about a hundred megabytes and a few tenths of a second to build.
        std::size_t partBytes = 4 * 1024 * 1024;
        std::size_t partBlocks = 25'000;
    };

    // The parts of html, in order, end to end; one part for a text shown whole.
    static std::vector<DocumentPart> split(std::string_view html, const Limits& limits);
    static std::vector<DocumentPart> split(std::string_view html) { return split(html, Limits{}); }

    // The part that holds the anchor name (a NAME or ID attribute of that value); nothing when
    // no part does.
    static std::optional<std::size_t>
    partOfAnchor(std::string_view html, const std::vector<DocumentPart>& parts, std::string_view name);

    // The HTML of one part: the lists open where it starts, then its own text.
    static std::string textOf(std::string_view html, const DocumentPart& part);
};
