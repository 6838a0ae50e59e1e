// The formats a bookmark file can be exported in, and how each is named and written.
#pragma once

#include "UrlStyle.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

class LinkReport;

// SpreadsheetCsv is the csv for spreadsheet programs: formulas guarded, a byte-order mark first.
// Netscape is the bookmark file browsers import, written from the tree; Html is the converted file.
enum class ExportFormat { Html, Text, Markdown, Csv, SpreadsheetCsv, Json, Urls, Netscape, Xbel, Org };

struct ExportOptions {
    UrlStyle urlStyle = UrlStyle::Dash; // html and text: how a URL follows its title
    bool removeDates = false;           // html: the window's date removal; the others leave dates out
    bool bom = false;                   // csv: a byte-order mark first
    // The links' check, when they were checked: csv and json add its columns, text and Markdown
    // mark dead links. Not owned.
    const LinkReport* links = nullptr;
};

// "html", "text", "markdown", "csv", "json", "urls", "netscape", "xbel", "org"; the csv for
// spreadsheets is "csv" too, and the name gives the plain csv.
std::string_view formatName(ExportFormat format);
std::optional<ExportFormat> formatFromName(std::string_view name);
// The extension a file of that format gets, without the dot: html, txt, md, csv, csv, json, txt,
// html, xbel, org.
std::string_view formatExtension(ExportFormat format);
// True when a name with this extension (without the dot, lower case) is of the format: its own
// extension, and htm for html and netscape as well.
bool formatTakesExtension(ExportFormat format, std::string_view extension);
// What the Export dialog calls the format: "Markdown", "CSV", ..., "Converted bookmark file".
std::string_view formatLabel(ExportFormat format);
// Whether the format writes the bookmarks' favicons (ICON, ICON_URI); a reading for a format that
// does not skips them, as they are most of an export's bytes.
bool formatWritesIcons(ExportFormat format);
// Every format, in the order the Export dialog offers them. A name whose extension is not the
// chosen format's is of the first format here that takes it: html before netscape, so that a
// name ending in .html is the converted file unless the bookmark file for browsers is chosen.
std::span<const ExportFormat> exportFormats();
// Every name a format is given by, each once, in the same order: what the converter's --format takes.
std::span<const std::string_view> formatNames();
