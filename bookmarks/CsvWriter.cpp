#include "CsvWriter.h"

#include "FolderPathWalker.h"

#include <chrono>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view Header = "folder,title,url,added,modified,visited,tags,keyword,description\r\n";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

void appendField(std::string& row, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        row += field;
        return;
    }
    row += '"';
    for (const char c : field) {
        if (c == '"')
            row += '"';
        row += c;
    }
    row += '"';
}

std::string joinedTags(const std::vector<std::string>& tags)
{
    std::string joined;
    for (const std::string& tag : tags) {
        if (!joined.empty())
            joined += ',';
        joined += tag;
    }
    return joined;
}

void appendRow(std::string& csv, std::string_view folder, const BookmarkNode& bookmark, bool withDates)
{
    const std::string noDate;
    const auto date = [&](std::optional<std::int64_t> value) { return withDates ? isoDate(value) : noDate; };
    const std::string fields[] = {std::string(folder),
                                  bookmark.title,
                                  bookmark.url,
                                  date(bookmark.added),
                                  date(bookmark.modified),
                                  date(bookmark.visited),
                                  joinedTags(bookmark.tags),
                                  bookmark.keyword.value_or(""),
                                  bookmark.description.value_or("")};
    bool first = true;
    for (const std::string& field : fields) {
        if (!first)
            csv += ',';
        first = false;
        appendField(csv, field);
    }
    csv += "\r\n";
}

// 9999-12-31T23:59:59Z, the last second ISO 8601 writes with four digits.
constexpr std::int64_t LastSecond = 253402300799;
constexpr std::int64_t FirstSecond = -62167219200; // 0000-01-01T00:00:00Z

} // namespace

std::string isoDate(std::optional<std::int64_t> value)
{
    if (!value)
        return {};
    // The dates are meant to be seconds, but some exporters (Google Bookmarks) write microseconds
    // and some milliseconds; a number too large to be seconds before the year 10000 is read so.
    std::int64_t seconds = *value;
    for (int step = 0; step < 2 && (seconds > LastSecond || seconds < FirstSecond); ++step)
        seconds /= 1000;
    if (seconds > LastSecond || seconds < FirstSecond)
        return {};

    using namespace std::chrono;
    const sys_seconds time{std::chrono::seconds(seconds)};
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::string writeCsvExport(const BookmarkTree& tree, const ExportOptions& options)
{
    std::string csv;
    if (options.bom)
        csv += ByteOrderMark;
    csv += Header;
    FolderPathWalker paths;
    for (const BookmarkNode& node : tree.nodes()) {
        const std::string_view folder = paths.visit(node);
        if (node.kind == BookmarkNode::Kind::Bookmark)
            appendRow(csv, folder, node, !options.removeDates);
    }
    return csv;
}
