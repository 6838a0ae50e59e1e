/*
 * Hands the tree to the writer of the chosen format and returns its text; html throws, having no
 * tree writer.
 */
#include "ExportWriters.h"

#include "CsvWriter.h"
#include "JsonWriter.h"
#include "MarkdownWriter.h"
#include "TextWriter.h"
#include "UrlListWriter.h"

#include <stdexcept>

std::string writeExport(const BookmarkTree& tree, ExportFormat format, const ExportOptions& options)
{
    switch (format) {
    case ExportFormat::Text:
        // Only the URL style and links are passed on, so removeDates and bom change nothing here.
        return writeTextExport(tree, options.urlStyle, options.links);
    case ExportFormat::Markdown:
        return writeMarkdownExport(tree, options.links);
    case ExportFormat::Csv:
        return writeCsvExport(tree, options);
    case ExportFormat::Json:
        return writeJsonExport(tree, options);
    case ExportFormat::Urls:
        return writeUrlList(tree);
    // Leaves the switch for the throw below.
    case ExportFormat::Html:
        break;
    }
    throw std::invalid_argument(
        "the html export is the line engine's converted file, not written from a tree");
}
