/*
 * Cuts an INI text into sections in one pass. Each line is taken off the front of the remaining
 * view and trimmed, then either skipped, opened as a new section or added as an entry to the
 * section opened last. Lines stay views into the text until a name or value is kept, which copies
 * it.
 */
#include "IniSections.h"

namespace {

std::string_view trimmed(std::string_view text)
{
    // A line cut at '\n' still ends in '\r' in a CRLF file, so '\r' counts as space here.
    constexpr std::string_view Spaces = " \t\r";
    const std::size_t first = text.find_first_not_of(Spaces);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Spaces) - first + 1);
}

// Takes one line off the front of text.
std::string_view nextLine(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line with no '\n' empties text, which ends the loop in readIniSections.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

} // namespace

std::string IniSection::value(std::string_view key) const
{
    for (const auto& [name, value] : entries)
        if (name == key)
            return value;
    return {};
}

std::vector<IniSection> readIniSections(std::string_view text)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());

    std::vector<IniSection> sections;
    while (!text.empty()) {
        const std::string_view line = trimmed(nextLine(text));
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close != std::string_view::npos)
                sections.push_back({std::string(trimmed(line.substr(1, close - 1))), {}});
            continue;
        }
        // The first '=' splits the line, so "Path=a=b" gives the value "a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0 || sections.empty())
            continue;
        sections.back().entries.emplace_back(std::string(trimmed(line.substr(0, equals))),
                                             std::string(trimmed(line.substr(equals + 1))));
    }
    return sections;
}
