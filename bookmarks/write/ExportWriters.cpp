/*
 * Turns a bookmark tree into the requested format by handing it to that format's writer, which
 * appends to an ExportOutput. The overloads differ in where the bytes end up: the string and
 * descriptor forms set up an output of their own, then go through the first, which picks the
 * writer and finishes the output.
 */
#include "ExportWriters.h"

#include "AtomicFile.h"
#include "CsvWriter.h"
#include "JsonWriter.h"
#include "MarkdownWriter.h"
#include "NetscapeWriter.h"
#include "OrgWriter.h"
#include "TextWriter.h"
#include "UrlListWriter.h"
#include "XbelWriter.h"

#include <stdexcept>

namespace {

void writeFormat(const BookmarkTree& tree, ExportFormat format, const ExportOptions& options,
                 ExportOutput& out)
{
    switch (format) {
    case ExportFormat::Text:
        return writeTextExport(tree, options.urlStyle, options.links, out);
    case ExportFormat::Markdown:
        return writeMarkdownExport(tree, options.links, out);
    case ExportFormat::Csv:
    case ExportFormat::SpreadsheetCsv:
        return writeCsvExport(tree, options, format == ExportFormat::SpreadsheetCsv, out);
    case ExportFormat::Json:
        return writeJsonExport(tree, options, out);
    case ExportFormat::Urls:
        return writeUrlList(tree, out);
    case ExportFormat::Netscape:
        return writeNetscapeExport(tree, options, out);
    case ExportFormat::Xbel:
        return writeXbelExport(tree, options, out);
    case ExportFormat::Org:
        return writeOrgExport(tree, out);
    case ExportFormat::Html:
        break;
    }
    // Reached before anything is appended, by Html and by a value outside the enumeration.
    throw std::invalid_argument(
        "the html export is the line engine's converted file, not written from a tree");
}

} // namespace

void writeExport(const BookmarkTree& tree, ExportFormat format, const ExportOptions& options,
                 ExportOutput& out)
{
    writeFormat(tree, format, options, out);
    // Without this, whatever is left below BlockSize would never reach the sink: an export of
    // 1,000 bytes would write nothing.
    out.finish();
}

std::string writeExport(const BookmarkTree& tree, ExportFormat format, const ExportOptions& options)
{
    // With no sink nothing is flushed, so take() gets the whole text.
    ExportOutput out;
    writeExport(tree, format, options, out);
    return out.take();
}

void writeExport(const BookmarkTree& tree, ExportFormat format, const ExportOptions& options, int fd)
{
    // The descriptor stays open; closing it is left to the caller.
    ExportOutput out([fd](std::string_view bytes) { writeAll(fd, bytes.data(), bytes.size()); });
    writeExport(tree, format, options, out);
}
