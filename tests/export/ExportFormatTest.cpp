// Format names as the converter's --format takes them, and the extensions of their files.
#include "ExportFormat.h"
#include "ExportWriters.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportFormat, namesAndExtensions)
{
    struct Row {
        ExportFormat format;
        std::string_view name;
        std::string_view extension;
    };
    const Row rows[] = {
        {ExportFormat::Html, "html", "html"},
        {ExportFormat::Text, "text", "txt"},
        {ExportFormat::Markdown, "markdown", "md"},
        {ExportFormat::Csv, "csv", "csv"},
        {ExportFormat::Json, "json", "json"},
        {ExportFormat::Urls, "urls", "txt"},
        {ExportFormat::Netscape, "netscape", "html"},
        {ExportFormat::Xbel, "xbel", "xbel"},
        {ExportFormat::Org, "org", "org"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(formatName(row.format), row.name);
        EXPECT_EQ(formatExtension(row.format), row.extension) << row.name;
        EXPECT_EQ(formatFromName(row.name), row.format) << row.name;
    }
    // The csv for spreadsheets is a csv file; the name "csv" gives the plain one.
    EXPECT_EQ(formatName(ExportFormat::SpreadsheetCsv), "csv");
    EXPECT_EQ(formatExtension(ExportFormat::SpreadsheetCsv), "csv");
    for (const std::string_view unknown : {"", "HTML", "md", "txt", "xml"})
        EXPECT_EQ(formatFromName(unknown), std::nullopt) << unknown;
}

// The html export is the line engine's converted file; asking for it from a tree is a mistake of
// the caller, not an empty file.
TEST(ExportFormat, htmlIsNotWrittenFromATree)
{
    EXPECT_THROW(writeExport(BookmarkTree(), ExportFormat::Html, {}), std::invalid_argument);
}

} // namespace
