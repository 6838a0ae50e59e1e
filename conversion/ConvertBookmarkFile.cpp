/*
 * Passes a bookmark file, named or already open, line by line through the line rule into the
 * caller's list.
 */
#include "BookmarkFileReader.h"
#include "Conversion.h"
#include "ConvertBookmarkLine.h"

namespace {

std::size_t convertLines(BookmarkFileReader& reader, UrlStyle urlStyle, bool removeDates,
                         LineList& convertedLines)
{
    std::string_view line;
    TagMarks marks;
    // The reader hands over each line's tag marks with it, so the rule need not search the line
    // for them again.
    while (reader.nextLine(line, marks))
        convertedLines.add(ConvertBookmarkLine(line, marks, urlStyle, removeDates));
    reader.close();
    return reader.ctrlZCutLine();
}

} // namespace

std::size_t ConvertBookmarkFile(const std::string& fileName, UrlStyle urlStyle, bool removeDates,
                                LineList& convertedLines)
{
    // Cleared before the open, so a failed open leaves an empty list, while a later error leaves
    // the lines converted so far.
    convertedLines.clear();
    BookmarkFileReader reader(fileName);
    return convertLines(reader, urlStyle, removeDates, convertedLines);
}

std::size_t ConvertBookmarkFile(int fd, UrlStyle urlStyle, bool removeDates, LineList& convertedLines)
{
    convertedLines.clear();
    BookmarkFileReader reader(fd);
    return convertLines(reader, urlStyle, removeDates, convertedLines);
}
