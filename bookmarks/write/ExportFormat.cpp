#include "ExportFormat.h"

#include <array>

namespace {

struct FormatNames {
    ExportFormat format;
    std::string_view name;
    std::string_view extension;
    std::string_view otherExtension; // one more a user may type, or empty
    std::string_view label;
};

// In the order the Export dialog offers them. The first row of a name is the format the name gives.
// Netscape comes after Html: of the formats that take .html, the converted file is the first.
constexpr std::array<FormatNames, 10> Formats{{
    {ExportFormat::Markdown, "markdown", "md", "", "Markdown"},
    {ExportFormat::Csv, "csv", "csv", "", "CSV"},
    {ExportFormat::Json, "json", "json", "", "JSON"},
    {ExportFormat::Text, "text", "txt", "", "Text"},
    {ExportFormat::Urls, "urls", "txt", "", "URLs"},
    {ExportFormat::Xbel, "xbel", "xbel", "", "XBEL"},
    {ExportFormat::Org, "org", "org", "", "Org"},
    {ExportFormat::Html, "html", "html", "htm", "Converted bookmark file"},
    {ExportFormat::SpreadsheetCsv, "csv", "csv", "", "CSV for spreadsheets"},
    {ExportFormat::Netscape, "netscape", "html", "htm", "Bookmark file for browsers"},
}};

constexpr auto FormatOrder = [] {
    std::array<ExportFormat, Formats.size()> order{};
    for (std::size_t i = 0; i < Formats.size(); ++i)
        order[i] = Formats[i].format;
    return order;
}();

// Whether row i is the first of its name.
constexpr bool firstOfName(std::size_t i)
{
    for (std::size_t j = 0; j < i; ++j)
        if (Formats[j].name == Formats[i].name)
            return false;
    return true;
}

constexpr std::size_t NameCount = [] {
    std::size_t count = 0;
    for (std::size_t i = 0; i < Formats.size(); ++i)
        count += firstOfName(i) ? 1 : 0;
    return count;
}();

constexpr auto NameOrder = [] {
    std::array<std::string_view, NameCount> names{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < Formats.size(); ++i)
        if (firstOfName(i))
            names[at++] = Formats[i].name;
    return names;
}();

const FormatNames& namesOf(ExportFormat format)
{
    for (const FormatNames& names : Formats)
        if (names.format == format)
            return names;
    return Formats.front();
}

} // namespace

std::string_view formatName(ExportFormat format)
{
    return namesOf(format).name;
}

std::optional<ExportFormat> formatFromName(std::string_view name)
{
    for (const FormatNames& names : Formats)
        if (names.name == name)
            return names.format;
    return std::nullopt;
}

std::string_view formatExtension(ExportFormat format)
{
    return namesOf(format).extension;
}

bool formatTakesExtension(ExportFormat format, std::string_view extension)
{
    const FormatNames& names = namesOf(format);
    return extension == names.extension ||
           (!names.otherExtension.empty() && extension == names.otherExtension);
}

std::string_view formatLabel(ExportFormat format)
{
    return namesOf(format).label;
}

// A switch with no default, so that a format added to the list has to say.
bool formatWritesIcons(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Html: // the line engine's, which copies the lines as they are
    case ExportFormat::Text:
    case ExportFormat::Markdown:
    case ExportFormat::Csv:
    case ExportFormat::SpreadsheetCsv:
    case ExportFormat::Json:
    case ExportFormat::Urls:
    case ExportFormat::Xbel:
    case ExportFormat::Org:
        return false;
    case ExportFormat::Netscape:
        return true;
    }
    return false;
}

std::span<const ExportFormat> exportFormats()
{
    return FormatOrder;
}

std::span<const std::string_view> formatNames()
{
    return NameOrder;
}
