#include "BookmarkFileReader.h"
#include "Conversion.h"

void ConvertBookmarkFile(const std::string& fileName, UrlStyle urlStyle, bool removeDates,
                         LineList& convertedLines)
{
    convertedLines.clear();
    BookmarkFileReader reader(fileName);
    std::string_view line;
    while (reader.nextLine(line))
        convertedLines.add(ConvertBookmarkLine(line, urlStyle, removeDates));
    reader.close();
}
