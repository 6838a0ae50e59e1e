// Slow, obvious versions of the line rule's searches, for the fuzz targets to check the fast
// engine against. They work on an upper-cased copy on purpose: that is the plain reading of the
// rule, and the engine is not allowed to make one.
#pragma once

#include "UrlStyle.h"

#include <cstdlib>
#include <functional>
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

// The length of the reference "&#digits;", "&#xhex;" or "&name;" at the start of text, 0 when it
// starts with none.
inline std::size_t referenceLength(std::string_view text)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto hex = [&](char c) { return digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::size_t body = 1;
    std::function<bool(char)> allowed = [&](char c) { return letter(c) || digit(c); };
    if (text.starts_with("&#x") || text.starts_with("&#X"))
        body = 3, allowed = hex;
    else if (text.starts_with("&#"))
        body = 2, allowed = digit;
    else if (text.size() < 2 || !letter(text[1]))
        return 0;
    std::size_t end = body;
    while (end < text.size() && allowed(text[end]))
        ++end;
    return end > body && end < text.size() && text[end] == ';' ? end + 1 : 0;
}

inline std::string escapedMarkup(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<')
            out += "&lt;";
        else if (text[i] == '>')
            out += "&gt;";
        else if (text[i] == '&' && referenceLength(text.substr(i)) == 0)
            out += "&amp;";
        else
            out += text[i];
    }
    return out;
}

inline std::string expectedInsertion(std::string_view line, UrlStyle urlStyle)
{
    const std::size_t href = upperCasedAtoZ(line).find("HREF");
    std::string url;
    if (href != std::string::npos) {
        for (std::size_t i = href + 5; i < line.size() && line[i] != ' ' && line[i] != '>'; ++i)
            if (line[i] != '"')
                url += line[i];
    }
    url = escapedMarkup(url);
    if (url.empty() || static_cast<unsigned char>(url[0]) <= ' ')
        return url;
    if (urlStyle == UrlStyle::Dash)
        return " - " + url;
    if (urlStyle == UrlStyle::Paren)
        return " (" + url + ")";
    return url;
}

inline std::size_t insertionPoint(std::string_view line)
{
    const std::size_t anchor = upperCasedAtoZ(line).find("</A");
    return anchor == std::string::npos ? 0 : anchor;
}

// Whether s is well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate.
inline bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        char32_t min = 0;
        char32_t value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2, min = 0x80, value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, min = 0x800, value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, value = c & 0x07;
        } else {
            return false;
        }
        if (i + length > s.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (d & 0x3F);
        }
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}
