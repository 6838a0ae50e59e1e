#include "Conversion.h"

#include <cstring>

namespace {

constexpr std::size_t NotFound = std::string_view::npos;

// Lines carry favicon data URIs of many kilobytes, so the searches below jump from candidate to
// candidate with memchr and never build an upper-cased copy of the line.

// Folding only a to z: c | 0x20 equals a lower-case letter exactly for that letter and its
// capital, so this test is the same as comparing the upper-cased byte.
bool isLetter(char c, char lower)
{
    return (static_cast<unsigned char>(c) | 0x20) == static_cast<unsigned char>(lower);
}

std::size_t findByte(std::string_view text, std::size_t from, char c)
{
    if (from >= text.size())
        return NotFound;
    const void* hit = std::memchr(text.data() + from, c, text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : NotFound;
}

// First "HREF" in any letter case.
std::size_t findHref(std::string_view line)
{
    for (std::size_t i = 0; i + 4 <= line.size(); ++i) {
        if (isLetter(line[i], 'h') && isLetter(line[i + 1], 'r') && isLetter(line[i + 2], 'e') &&
            isLetter(line[i + 3], 'f'))
            return i;
    }
    return NotFound;
}

// First "</A" in any letter case (so the start of "</ADDRESS" counts too).
std::size_t findClosingAnchor(std::string_view line)
{
    for (std::size_t i = findByte(line, 0, '<'); i != NotFound; i = findByte(line, i + 1, '<')) {
        if (i + 3 <= line.size() && line[i + 1] == '/' && isLetter(line[i + 2], 'a'))
            return i;
    }
    return NotFound;
}

// First double quote directly followed by ">", the end of a tag's last attribute value.
std::size_t findQuoteBracket(std::string_view line)
{
    for (std::size_t i = findByte(line, 0, '"'); i != NotFound; i = findByte(line, i + 1, '"')) {
        if (i + 1 < line.size() && line[i + 1] == '>')
            return i;
    }
    return NotFound;
}

// The target as the bookmark writes it: from the second byte after "HREF" (the first is the
// equals sign) up to a space or ">", with double quotes dropped.
std::string urlText(std::string_view line)
{
    std::string url;
    const std::size_t href = findHref(line);
    if (href == NotFound || href + 5 >= line.size())
        return url;
    const std::size_t start = href + 5;
    std::size_t end = start;
    while (end < line.size() && line[end] != ' ' && line[end] != '>')
        ++end;
    // Copied in runs between the quotes rather than byte by byte.
    url.reserve(end - start);
    for (std::size_t from = start; from < end;) {
        std::size_t quote = findByte(line.substr(0, end), from, '"');
        if (quote == NotFound)
            quote = end;
        url.append(line.substr(from, quote - from));
        from = quote + 1;
    }
    return url;
}

std::string decorated(std::string url, UrlStyle urlStyle)
{
    // Byte-wise and unsigned: a URL text starting with a control byte is inserted bare.
    if (!(std::string_view(url) > " "))
        return url;
    switch (urlStyle) {
    case 0:
        return " - " + url;
    case 1:
        return " (" + url + ")";
    default:
        return url;
    }
}

// Drops the run from the byte before "ADD_DATE" through the closing quote of the tag's last
// attribute, which takes every date attribute (and whatever follows them in the tag) along.
void removeDateRun(std::string& line)
{
    const std::size_t date = line.find("ADD_DATE");
    const std::size_t quote = findQuoteBracket(line);
    if (date == NotFound || quote == NotFound || date == 0 || date >= quote)
        return;
    line.erase(date - 1, quote - date + 2);
}

} // namespace

std::string ConvertBookmarkLine(std::string_view line, UrlStyle urlStyle, bool removeDates)
{
    const std::string inserted = decorated(urlText(line), urlStyle);
    const std::size_t anchor = findClosingAnchor(line);
    const std::size_t at = anchor == NotFound ? 0 : anchor;

    std::string result;
    result.reserve(line.size() + inserted.size());
    result.append(line.substr(0, at)).append(inserted).append(line.substr(at));
    if (removeDates)
        removeDateRun(result);
    return result;
}
