#include "TagMarks.h"

#include "ByteScan.h"

namespace {

constexpr std::size_t NotFound = TagMarks::NotFound;

// First quote-bracket pair, found from the bracket's side: a tag holds many quotes but few
// brackets, so there are fewer hops.
std::size_t findQuoteBracket(std::string_view line)
{
    for (std::size_t i = findByte(line, 1, '>'); i != NotFound; i = findByte(line, i + 1, '>'))
        if (line[i - 1] == '"')
            return i - 1;
    return NotFound;
}

std::size_t findClosingAnchor(std::string_view line)
{
    for (std::size_t i = findByte(line, 0, '<'); i != NotFound; i = findByte(line, i + 1, '<'))
        if (TagMarks::isClosingAnchorAt(line, i))
            return i;
    return NotFound;
}

} // namespace

TagMarks TagMarks::closingAnchorOf(std::string_view line)
{
    TagMarks marks;
    marks.closingAnchor = findClosingAnchor(line);
    return marks;
}

// Both marks in one pass over the line while neither is found: a bookmark's favicon lies before
// both, and is then read once rather than once for each.
TagMarks TagMarks::of(std::string_view line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        i += findEitherByte(line.data() + i, line.size() - i, '<', '>');
        if (i >= line.size())
            break;
        TagMarks marks;
        marks.note(line, i);
        if (marks.closingAnchor != NotFound) {
            const std::size_t bracket = findQuoteBracket(line.substr(i));
            marks.quoteBracket = bracket == NotFound ? NotFound : bracket + i;
            return marks;
        }
        if (marks.quoteBracket != NotFound) {
            const std::size_t anchor = findClosingAnchor(line.substr(i + 1));
            marks.closingAnchor = anchor == NotFound ? NotFound : anchor + i + 1;
            return marks;
        }
    }
    return {};
}
