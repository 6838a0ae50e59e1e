// The formats a bookmark file can be exported in, and how each is named and written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class LinkReport;

enum class ExportFormat { Html, Text, Markdown, Csv, Json, Urls };

struct ExportOptions {
    int urlStyle = 0;         // as the line rule's UrlStyle: 0 "Title - URL", 1 "Title (URL)"
    bool removeDates = false; // html: the window's date removal; the others leave dates out
    bool bom = false;         // csv: a byte-order mark first
    // The links' check, when they were checked: csv and json add its columns, text and Markdown
    // mark dead links. Not owned.
    const LinkReport* links = nullptr;
};

// "html", "text", "markdown", "csv", "json", "urls"
std::string_view formatName(ExportFormat format);
std::optional<ExportFormat> formatFromName(std::string_view name);
// The extension a file of that format gets, without the dot: html, txt, md, csv, json, txt.
std::string_view formatExtension(ExportFormat format);
