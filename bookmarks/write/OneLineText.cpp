/*
 * Both functions work byte by byte on a copy of their input, and UTF-8 sequences pass through
 * whole.
 */
#include "OneLineText.h"

std::string oneLineText(std::string_view text)
{
    std::string line(text);
    for (char& c : line)
        if (isControl(c))
            c = ' ';
    return line;
}

std::string browserUrl(std::string_view url)
{
    // Without the cast, UTF-8 bytes would be negative where char is signed and count as controls.
    const auto dropped = [](char c) { return c == ' ' || (static_cast<unsigned char>(c) < 0x20); };
    while (!url.empty() && dropped(url.front()))
        url.remove_prefix(1);
    while (!url.empty() && dropped(url.back()))
        url.remove_suffix(1);
    std::string kept;
    kept.reserve(url.size());
    for (const char c : url)
        if (c != '\t' && c != '\n' && c != '\r')
            kept += c;
    return kept;
}
