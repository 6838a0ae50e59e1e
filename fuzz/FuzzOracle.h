// Slow, obvious versions of the line rule's searches, for the fuzz targets to check the fast
// engine against. They work on an upper-cased copy on purpose: that is the plain reading of the
// rule, and the engine is not allowed to make one.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

inline void require(bool holds)
{
    if (!holds)
        std::abort();
}

inline std::string upperCasedAtoZ(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

inline std::string expectedInsertion(std::string_view line, int urlStyle)
{
    const std::size_t href = upperCasedAtoZ(line).find("HREF");
    std::string url;
    if (href != std::string::npos) {
        for (std::size_t i = href + 5; i < line.size() && line[i] != ' ' && line[i] != '>'; ++i)
            if (line[i] != '"')
                url += line[i];
    }
    if (url.empty() || static_cast<unsigned char>(url[0]) <= ' ')
        return url;
    if (urlStyle == 0)
        return " - " + url;
    if (urlStyle == 1)
        return " (" + url + ")";
    return url;
}

inline std::size_t insertionPoint(std::string_view line)
{
    const std::size_t anchor = upperCasedAtoZ(line).find("</A");
    return anchor == std::string::npos ? 0 : anchor;
}
