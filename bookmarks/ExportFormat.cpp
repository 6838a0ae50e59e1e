/*
 * Maps formats to names and extensions, and names back to formats, by searching one small table
 * from the top.
 */
#include "ExportFormat.h"

#include <array>

namespace {

struct FormatNames {
    ExportFormat format;
    std::string_view name;
    std::string_view extension;
};

// The first row of a name is the format the name gives.
constexpr std::array<FormatNames, 7> Formats{{
    {ExportFormat::Html, "html", "html"},
    {ExportFormat::Text, "text", "txt"},
    {ExportFormat::Markdown, "markdown", "md"},
    {ExportFormat::Csv, "csv", "csv"},
    {ExportFormat::SpreadsheetCsv, "csv", "csv"},
    {ExportFormat::Json, "json", "json"},
    {ExportFormat::Urls, "urls", "txt"},
}};

const FormatNames& namesOf(ExportFormat format)
{
    for (const FormatNames& names : Formats)
        if (names.format == format)
            return names;
    // A format with no row gets the html row, so the reference returned is valid for any value.
    return Formats.front();
}

} // namespace

std::string_view formatName(ExportFormat format)
{
    return namesOf(format).name;
}

std::optional<ExportFormat> formatFromName(std::string_view name)
{
    // The match is exact and case-sensitive: "csv" stops at the Csv row, while "CSV" or the
    // extension "md" gives nullopt.
    for (const FormatNames& names : Formats)
        if (names.name == name)
            return names.format;
    return std::nullopt;
}

std::string_view formatExtension(ExportFormat format)
{
    return namesOf(format).extension;
}
