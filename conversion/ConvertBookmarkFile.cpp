#include "BookmarkFileReader.h"
#include "Conversion.h"
#include "ConvertBookmarkLine.h"

std::size_t ConvertBookmarkFile(const std::string& fileName, UrlStyle urlStyle, bool removeDates,
                                LineList& convertedLines)
{
    convertedLines.clear();
    BookmarkFileReader reader(fileName);
    std::string_view line;
    TagMarks marks;
    while (reader.nextLine(line, marks))
        convertedLines.add(ConvertBookmarkLine(line, marks, urlStyle, removeDates));
    reader.close();
    return reader.ctrlZCutLine();
}
