#include "CsvWriter.h"

#include "FolderPathWalker.h"

#include <chrono>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view Header = "folder,title,url,added,modified,visited,tags,keyword,description\r\n";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// 9999-12-31T23:59:59Z, the last second ISO 8601 writes with four digits.
constexpr std::int64_t LastSecond = 253402300799;
constexpr std::int64_t FirstSecond = -62167219200; // 0000-01-01T00:00:00Z

void putDigits(char* out, unsigned value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
}

// Written digit by digit into one buffer: a large file has tens of thousands of dates, and a
// formatted print of each would cost more than the rest of the row.
void appendIsoDate(std::string& text, std::optional<std::int64_t> value)
{
    if (!value)
        return;
    // The dates are meant to be seconds, but some exporters (Google Bookmarks) write microseconds
    // and some milliseconds; a number too large to be seconds before the year 10000 is read so.
    std::int64_t seconds = *value;
    for (int step = 0; step < 2 && (seconds > LastSecond || seconds < FirstSecond); ++step)
        seconds /= 1000;
    if (seconds > LastSecond || seconds < FirstSecond)
        return;

    using namespace std::chrono;
    const sys_seconds time{std::chrono::seconds(seconds)};
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const auto secondOfDay = static_cast<unsigned>((time - day).count());
    // The digits go straight into the text: copying them from a buffer filled byte by byte
    // stalled on every date.
    const std::size_t at = text.size();
    text += "0000-00-00T00:00:00Z";
    char* const iso = text.data() + at;
    putDigits(iso, static_cast<unsigned>(static_cast<int>(date.year())), 4);
    putDigits(iso + 5, static_cast<unsigned>(date.month()), 2);
    putDigits(iso + 8, static_cast<unsigned>(date.day()), 2);
    putDigits(iso + 11, secondOfDay / 3600, 2);
    putDigits(iso + 14, secondOfDay / 60 % 60, 2);
    putDigits(iso + 17, secondOfDay % 60, 2);
}

// Four passes of memchr beat one loop testing four characters: this scan is most of the
// writer's time.
bool needsQuotes(std::string_view field)
{
    const auto holds = [field](char c) { return std::memchr(field.data(), c, field.size()) != nullptr; };
    return !field.empty() && (holds(',') || holds('"') || holds('\n') || holds('\r'));
}

void appendField(std::string& row, std::string_view field)
{
    if (!needsQuotes(field)) {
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

void appendTags(std::string& row, const std::vector<std::string>& tags)
{
    if (tags.empty())
        return;
    std::string joined;
    for (const std::string& tag : tags) {
        if (!joined.empty())
            joined += ',';
        joined += tag;
    }
    appendField(row, joined);
}

std::string_view textOf(const std::optional<std::string>& value)
{
    return value ? std::string_view(*value) : std::string_view();
}

void appendRow(std::string& csv, std::string_view folder, const BookmarkNode& bookmark, bool withDates)
{
    appendField(csv, folder);
    csv += ',';
    appendField(csv, bookmark.title);
    csv += ',';
    appendField(csv, bookmark.url);
    // Most bookmarks were never changed, so that their two dates are one: written once.
    std::optional<std::int64_t> previousValue;
    char previous[32];
    std::size_t previousLength = 0;
    for (const auto& date : {bookmark.added, bookmark.modified, bookmark.visited}) {
        csv += ',';
        if (!withDates)
            continue;
        if (date && date == previousValue) {
            csv.append(previous, previousLength);
            continue;
        }
        const std::size_t start = csv.size();
        appendIsoDate(csv, date);
        previousValue = date;
        previousLength = csv.copy(previous, sizeof previous, start);
    }
    csv += ',';
    appendTags(csv, bookmark.tags);
    csv += ',';
    appendField(csv, textOf(bookmark.keyword));
    csv += ',';
    appendField(csv, textOf(bookmark.description));
    csv += "\r\n";
}

// Room for the rows with their dates and a short folder path, so that the text seldom moves as it
// grows: it is as large as the file it came from, less its icons.
std::size_t expectedSize(const BookmarkTree& tree)
{
    std::size_t size = Header.size() + ByteOrderMark.size();
    for (const BookmarkNode& node : tree.nodes())
        if (node.kind == BookmarkNode::Kind::Bookmark)
            size += node.title.size() + node.url.size() + 96;
    return size;
}

} // namespace

std::string isoDate(std::optional<std::int64_t> value)
{
    std::string text;
    appendIsoDate(text, value);
    return text;
}

std::string writeCsvExport(const BookmarkTree& tree, const ExportOptions& options)
{
    std::string csv;
    csv.reserve(expectedSize(tree));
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
