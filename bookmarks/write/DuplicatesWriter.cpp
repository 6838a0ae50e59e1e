/*
 * Turns groups of duplicate bookmarks into a text, csv or json report, appended to the string that
 * the output object hands out. The entry point picks one of three writers by format, and calls
 * finish() only once that writer has returned. Each writer takes the string by reference once and
 * goes on using it after every entryDone(), so text() has to keep referring to the same string.
 * entryDone() comes after a whole group, never inside one.
 */
#include "DuplicatesWriter.h"

#include "BookmarkDate.h"
#include "CsvWriter.h"
#include "JsonObjectWriter.h"

#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

void writeText(const DuplicateGroups& groups, bool withDates, ExportOutput& out)
{
    std::string& text = out.text();
    for (const DuplicateGroup& group : groups) {
        text += group.url;
        text += '\n';
        for (const DuplicateBookmark& bookmark : group.bookmarks) {
            text += "  ";
            text += bookmark.folder;
            text += '\t';
            text += bookmark.title;
            text += '\t';
            // Without dates the tab before this field stays, so a line has the same number of
            // fields either way.
            if (withDates)
                appendIsoDate(text, bookmark.added);
            text += '\n';
        }
        text += '\n';
        out.entryDone();
    }
}

void writeCsv(const DuplicateGroups& groups, bool withDates, bool forSpreadsheets,
              const ExportOptions& options, ExportOutput& out)
{
    std::string& csv = out.text();
    appendCsvStart(csv, "group,url,folder,title,added", options.bom || forSpreadsheets);
    std::size_t number = 0;
    for (const DuplicateGroup& group : groups) {
        // Counted per group, not per row: groups of two and three bookmarks give 1, 1, 2, 2, 2.
        // Digits need neither quotes nor a formula guard, so the number skips appendCsvField.
        const std::string groupNumber = std::to_string(++number);
        for (const DuplicateBookmark& bookmark : group.bookmarks) {
            csv += groupNumber;
            // Views: a list of the strings themselves copied all three for every row.
            for (const std::string_view field :
                 {std::string_view(group.url), std::string_view(bookmark.folder),
                  std::string_view(bookmark.title)}) {
                csv += ',';
                appendCsvField(csv, field, forSpreadsheets);
            }
            csv += ',';
            if (withDates)
                appendIsoDate(csv, bookmark.added);
            csv += CsvRowEnd;
        }
        out.entryDone();
    }
}

void writeJson(const DuplicateGroups& groups, bool withDates, ExportOutput& out)
{
    std::string& json = out.text();
    json += '[';
    for (std::size_t g = 0; g < groups.size(); ++g) {
        json += g == 0 ? "\n" : ",\n";
        JsonObjectWriter group(json);
        group["url"] = groups[g].url;
        // Written by hand into the object still open, after its url, hence the leading comma; the
        // array's entries then go straight into the same string.
        json += ",\"bookmarks\":[";
        bool first = true;
        for (const DuplicateBookmark& bookmark : groups[g].bookmarks) {
            if (!std::exchange(first, false))
                json += ',';
            JsonObjectWriter entry(json);
            entry["folder"] = bookmark.folder;
            entry["title"] = bookmark.title;
            // An empty date leaves the key out, where text and csv keep an empty field.
            if (std::string added = withDates ? isoDate(bookmark.added) : std::string(); !added.empty())
                entry["added"] = added;
            // Closed before the next comma or the closing bracket is appended to the shared
            // string.
            entry.close();
        }
        json += ']';
        group.close();
        out.entryDone();
    }
    // With no groups the result is "[\n]\n", still a valid empty list.
    json += "\n]\n";
}

} // namespace

bool duplicatesFormat(ExportFormat format)
{
    // Must name the same formats as the cases in writeDuplicates, which throws for the rest before
    // anything is appended.
    return format == ExportFormat::Text || format == ExportFormat::Csv ||
           format == ExportFormat::SpreadsheetCsv || format == ExportFormat::Json;
}

void writeDuplicates(const DuplicateGroups& groups, ExportFormat format, const ExportOptions& options,
                     ExportOutput& out)
{
    const bool withDates = !options.removeDates;
    switch (format) {
    case ExportFormat::Text:
        writeText(groups, withDates, out);
        break;
    case ExportFormat::Csv:
    case ExportFormat::SpreadsheetCsv:
        writeCsv(groups, withDates, format == ExportFormat::SpreadsheetCsv, options, out);
        break;
    case ExportFormat::Json:
        writeJson(groups, withDates, out);
        break;
    default:
        throw std::invalid_argument("--duplicates is written as text, csv or json");
    }
    out.finish();
}
