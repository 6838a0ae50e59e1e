#include "CsvWriter.h"

#include "BookmarkDate.h"
#include "ByteKernels.h"
#include "FolderPathWalker.h"
#include "LinkReport.h"
#include "ParallelNodeWriter.h"

#include <memory>
#include <string_view>

namespace {

constexpr std::string_view Header = "folder,title,url,added,modified,visited,tags,keyword,description";
// After the others, when the links were checked.
constexpr std::string_view LinkHeader = ",status,http_status,final_url,checked_at";
constexpr std::string_view RowEnd = CsvRowEnd;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// One pass testing each step's bytes for all four characters at once: this scan is most of the
// writer's time, and four passes of memchr each paid their call on fields that are mostly short.
bool needsQuotes(std::string_view field)
{
    return byteKernels::containsAnyOf(field, ',', '"', '\n', '\r');
}

// What a row is written with, as the options and the kind of csv ask.
struct RowStyle {
    bool withDates = true;
    // A spreadsheet program runs a cell that starts with one of FormulaStarts as a formula (a
    // title "=HYPERLINK(...)" or "@SUM(...)" in a bookmark file could do so); a leading "'" makes
    // it text, as OWASP advises for CSV files meant for spreadsheets.
    bool guardFormulas = false;
};

constexpr std::string_view FormulaStarts = "=+-@\t\r";

bool startsFormula(std::string_view field)
{
    return FormulaStarts.find(field.front()) != std::string_view::npos;
}

void appendField(std::string& row, std::string_view field, const RowStyle& style)
{
    if (field.empty()) // most keywords and descriptions: no scan, no append
        return;
    const bool guard = style.guardFormulas && startsFormula(field);
    if (!needsQuotes(field)) {
        if (guard)
            row += '\'';
        row += field;
        return;
    }
    row += '"';
    if (guard)
        row += '\'';
    for (const char c : field) {
        if (c == '"')
            row += '"';
        row += c;
    }
    row += '"';
}

void appendTags(std::string& row, const std::vector<std::string>& tags, const RowStyle& style)
{
    if (tags.empty())
        return;
    std::string joined;
    for (const std::string& tag : tags) {
        if (!joined.empty())
            joined += ',';
        joined += tag;
    }
    appendField(row, joined, style);
}

std::string_view textOf(const std::optional<std::string>& value)
{
    return value ? std::string_view(*value) : std::string_view();
}

// The text of the last date written: a bookmark's dates are mostly one, and bookmarks saved
// together share theirs, so that most dates of a file are the one before.
class LastDate
{
public:
    void append(std::string& csv, std::optional<std::int64_t> date)
    {
        if (!date)
            return;
        if (date != value_) {
            const std::size_t start = csv.size();
            appendIsoDate(csv, date);
            value_ = date;
            length_ = csv.copy(text_, sizeof text_, start);
            return;
        }
        csv.append(text_, length_);
    }

private:
    std::optional<std::int64_t> value_;
    char text_[32];
    std::size_t length_ = 0;
};

void appendLinkCheck(std::string& csv, const LinkCheck& check, const RowStyle& style)
{
    csv += ',';
    appendField(csv, linkStatusName(check.status), style);
    csv += ',';
    if (check.httpStatus != 0)
        csv += std::to_string(check.httpStatus);
    csv += ',';
    appendField(csv, check.finalUrl, style);
    csv += ',';
    if (check.status != LinkStatus::NotChecked)
        appendIsoDate(csv, check.checkedAt);
}

void appendRow(std::string& csv, std::string_view folder, const BookmarkNode& bookmark, const RowStyle& style,
               LastDate& dates, const LinkReport* links)
{
    appendField(csv, folder, style);
    csv += ',';
    appendField(csv, bookmark.title, style);
    csv += ',';
    appendField(csv, bookmark.url, style);
    for (const auto& date : {bookmark.added, bookmark.modified, bookmark.visited}) {
        csv += ',';
        if (style.withDates)
            dates.append(csv, date);
    }
    csv += ',';
    appendTags(csv, bookmark.tags, style);
    csv += ',';
    appendField(csv, textOf(bookmark.keyword), style);
    csv += ',';
    appendField(csv, textOf(bookmark.description), style);
    if (links)
        appendLinkCheck(csv, links->of(bookmark.url), style);
    csv += RowEnd;
}

// The rows of a stretch of the walk: only the folder path goes on from node to node, and it
// follows from the folders open where the stretch starts.
class CsvRows : public ParallelNodeWriter::Formatter
{
public:
    CsvRows(const ParallelNodeWriter::Start& start, const RowStyle& style, const LinkReport* links)
        : style_(style), links_(links)
    {
        for (const BookmarkNode& folder : start.openFolders)
            paths_.visit(folder);
    }

    void write(const BookmarkNode& node, std::size_t, std::string& csv) override
    {
        const std::string_view folder = paths_.visit(node);
        if (node.kind == BookmarkNode::Kind::Bookmark)
            appendRow(csv, folder, node, style_, dates_, links_);
    }

private:
    const RowStyle style_;
    const LinkReport* const links_;
    FolderPathWalker paths_;
    LastDate dates_;
};

} // namespace

void appendCsvField(std::string& row, std::string_view field, bool guardFormulas)
{
    appendField(row, field, RowStyle{true, guardFormulas});
}

void appendCsvStart(std::string& csv, std::string_view header, bool byteOrderMark)
{
    if (byteOrderMark) // Excel takes a csv for UTF-8 only after a byte-order mark
        csv += ByteOrderMark;
    csv += header;
    csv += RowEnd;
}

void writeCsvExport(const BookmarkTree& tree, const ExportOptions& options, bool forSpreadsheets,
                    ExportOutput& out)
{
    const RowStyle style{!options.removeDates, forSpreadsheets};
    appendCsvStart(out.text(),
                   options.links ? std::string(Header) + std::string(LinkHeader) : std::string(Header),
                   options.bom || forSpreadsheets);
    ParallelNodeWriter::write(
        tree,
        [&](const ParallelNodeWriter::Start& start) {
            return std::make_unique<CsvRows>(start, style, options.links);
        },
        out);
}
