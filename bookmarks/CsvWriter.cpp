#include "CsvWriter.h"

#include "FolderPathWalker.h"
#include "LinkReport.h"

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view Header = "folder,title,url,added,modified,visited,tags,keyword,description";
// After the others, when the links were checked.
constexpr std::string_view LinkHeader = ",status,http_status,final_url,checked_at";
constexpr std::string_view RowEnd = "\r\n";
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

// One pass, eight bytes at a time, testing a word's bytes for all four characters at once: this
// scan is most of the writer's time, and four passes of memchr each paid their call on fields
// that are mostly short.
bool needsQuotes(std::string_view field)
{
    static_assert(std::endian::native == std::endian::little, "a word is read byte by byte the same");
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
    const auto hasByte = [](std::uint64_t word, char c) {
        const std::uint64_t x = word ^ (Ones * static_cast<unsigned char>(c)); // c is now 0
        return (x - Ones) & ~x & HighBits;
    };
    const char* at = field.data();
    const char* const end = at + field.size();
#if defined(__SSE2__)
    // Sixteen bytes a step where every x86-64 can: the fields are mostly URLs and titles. A field
    // of sixteen bytes or more ends with its last sixteen, overlapping the step before.
    const auto anyOf = [](const char* p) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto is = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
        return _mm_movemask_epi8(
                   _mm_or_si128(_mm_or_si128(is(','), is('"')), _mm_or_si128(is('\n'), is('\r')))) != 0;
    };
    if (field.size() >= 16) {
        for (; end - at > 16; at += 16)
            if (anyOf(at))
                return true;
        return anyOf(end - 16);
    }
#endif
    for (; end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        if (hasByte(word, ',') | hasByte(word, '"') | hasByte(word, '\n') | hasByte(word, '\r'))
            return true;
    }
    for (; at < end; ++at)
        if (*at == ',' || *at == '"' || *at == '\n' || *at == '\r')
            return true;
    return false;
}

void appendField(std::string& row, std::string_view field)
{
    if (field.empty()) // most keywords and descriptions: no scan, no append
        return;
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

void appendLinkCheck(std::string& csv, const LinkCheck& check)
{
    csv += ',';
    appendField(csv, linkStatusName(check.status));
    csv += ',';
    if (check.httpStatus != 0)
        csv += std::to_string(check.httpStatus);
    csv += ',';
    appendField(csv, check.finalUrl);
    csv += ',';
    if (check.status != LinkStatus::NotChecked)
        appendIsoDate(csv, check.checkedAt);
}

void appendRow(std::string& csv, std::string_view folder, const BookmarkNode& bookmark, bool withDates,
               LastDate& dates, const LinkReport* links)
{
    appendField(csv, folder);
    csv += ',';
    appendField(csv, bookmark.title);
    csv += ',';
    appendField(csv, bookmark.url);
    for (const auto& date : {bookmark.added, bookmark.modified, bookmark.visited}) {
        csv += ',';
        if (withDates)
            dates.append(csv, date);
    }
    csv += ',';
    appendTags(csv, bookmark.tags);
    csv += ',';
    appendField(csv, textOf(bookmark.keyword));
    csv += ',';
    appendField(csv, textOf(bookmark.description));
    if (links)
        appendLinkCheck(csv, links->of(bookmark.url));
    csv += RowEnd;
}

// Room for the rows with their dates and a short folder path, so that the text seldom moves as it
// grows: it is as large as the file it came from, less its icons.
std::size_t expectedSize(const BookmarkTree& tree)
{
    std::size_t size = Header.size() + LinkHeader.size() + RowEnd.size() + ByteOrderMark.size();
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
    if (options.links)
        csv += LinkHeader;
    csv += RowEnd;
    FolderPathWalker paths;
    LastDate dates;
    for (const BookmarkNode& node : tree.nodes()) {
        const std::string_view folder = paths.visit(node);
        if (node.kind == BookmarkNode::Kind::Bookmark)
            appendRow(csv, folder, node, !options.removeDates, dates, options.links);
    }
    return csv;
}
