// The two places of a line that the line rule works from: its first closing anchor ("</A" in any
// letter case, so the start of "</ADDRESS" counts too) and its first double quote directly followed
// by ">", the end of a tag's last attribute value. Either is found on a line given whole, or noted
// bracket by bracket by a reader that meets the line's "<" and ">" bytes in order anyway.
#pragma once

#include "ByteKernels.h"

#include <cstddef>
#include <string_view>

struct TagMarks {
    static constexpr std::size_t NotFound = std::string_view::npos;

    static TagMarks of(std::string_view line);
    // Only the closing anchor, all the line rule needs when the dates are kept.
    static TagMarks closingAnchorOf(std::string_view line);

    // Takes the "<" or ">" at i into account, all the brackets before it having been noted.
    // text starts with the line and may run on past its end: the byte after a line ends it (CR,
    // LF, Ctrl-Z), which is never "/" nor a letter, so no mark is found across the line's end.
    void note(std::string_view text, std::size_t i)
    {
        if (text[i] == '<') {
            if (closingAnchor == NotFound && isClosingAnchorAt(text, i))
                closingAnchor = i;
        } else if (quoteBracket == NotFound && i > 0 && text[i - 1] == '"') {
            quoteBracket = i - 1;
        }
    }

    static bool isClosingAnchorAt(std::string_view text, std::size_t i)
    {
        return i + 3 <= text.size() && text[i + 1] == '/' && byteKernels::isLetter(text[i + 2], 'a');
    }

    std::size_t closingAnchor = NotFound;
    std::size_t quoteBracket = NotFound; // the quote's position
};
