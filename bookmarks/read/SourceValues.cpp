/*
 * Turns the text of times, tags and titles into plain values, with no locale or time zone of the
 * machine involved. The time parsers share one cursor: digits, take and zoneOffset each move pos
 * past what they accept, and parseIsoTime calls them from left to right and demands that nothing
 * is left over. Text that does not fit gives an empty optional, not an exception. The functions
 * that return a view point into the caller's text, which must outlive the result.
 */
#include "SourceValues.h"

#include "ByteKernels.h"

#include <charconv>

namespace {

// A fixed ASCII set, so the bytes of UTF-8 characters, a no-break space among them, count as text.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads exactly count digits at pos, moving pos past them.
std::optional<int> digits(std::string_view text, std::size_t& pos, std::size_t count)
{
    // On failure pos stays where it was, as it moves only after the last digit is read.
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!isDigit(text[pos + i]))
            return std::nullopt;
        value = value * 10 + (text[pos + i] - '0');
    }
    pos += count;
    return value;
}

// A missing character leaves pos alone, so that alternatives can be tried in a row with ||.
bool take(std::string_view text, std::size_t& pos, char c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (Howard Hinnant's
// days_from_civil), so that no time zone of this machine plays a part.
std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    // The year is counted from March, which puts the leap day last: January and February belong to
    // the year before.
    year -= month <= 2 ? 1 : 0;
    // Eras are 400 years of 146097 days. The 399 makes the division round down for year -1, which
    // January of year 0 becomes.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the day number of 1970-01-01: era 4 gives 584388 and the day within it 135080, so
    // that date comes out as 0.
    return era * 146097 + dayOfEra - 719468;
}

// The offset of "Z", "+02:00", "+0200" or "-05", in seconds, moving pos past it.
std::optional<std::int64_t> zoneOffset(std::string_view text, std::size_t& pos)
{
    // A time with no zone counts as UTC. This check also keeps text[pos] below within bounds.
    if (pos == text.size())
        return 0;
    if (take(text, pos, 'Z') || take(text, pos, 'z'))
        return 0;
    const char sign = text[pos];
    if (sign != '+' && sign != '-')
        return std::nullopt;
    ++pos;
    const auto hours = digits(text, pos, 2);
    if (!hours || *hours > 23)
        return std::nullopt;
    int minutes = 0;
    if (pos < text.size()) {
        take(text, pos, ':');
        const auto written = digits(text, pos, 2);
        if (!written || *written > 59)
            return std::nullopt;
        minutes = *written;
    }
    // "-05" gives -18000 and "+02:00" gives 7200.
    const std::int64_t offset = (*hours * 60 + minutes) * 60;
    return sign == '+' ? offset : -offset;
}

} // namespace

std::optional<std::int64_t> parseIsoTime(std::string_view text)
{
    std::size_t pos = 0;
    const auto year = digits(text, pos, 4);
    if (!year || !take(text, pos, '-'))
        return std::nullopt;
    const auto month = digits(text, pos, 2);
    if (!month || *month < 1 || *month > 12 || !take(text, pos, '-'))
        return std::nullopt;
    const auto day = digits(text, pos, 2);
    if (!day || *day < 1 || *day > 31)
        return std::nullopt;
    const std::int64_t midnight = daysFromCivil(*year, *month, *day) * 86400;
    if (pos == text.size())
        return midnight;
    if (!take(text, pos, 'T') && !take(text, pos, 't') && !take(text, pos, ' '))
        return std::nullopt;
    const auto hour = digits(text, pos, 2);
    if (!hour || *hour > 23 || !take(text, pos, ':'))
        return std::nullopt;
    const auto minute = digits(text, pos, 2);
    if (!minute || *minute > 59)
        return std::nullopt;
    int second = 0;
    if (take(text, pos, ':')) {
        const auto written = digits(text, pos, 2);
        // 60 is let through for a leap second; 23:59:60 comes out as the next midnight.
        if (!written || *written > 60)
            return std::nullopt;
        second = *written;
        // A fraction is passed over, not rounded: 05.999 stays 5.
        if (take(text, pos, '.') || take(text, pos, ','))
            while (pos < text.size() && isDigit(text[pos]))
                ++pos;
    }
    const auto offset = zoneOffset(text, pos);
    if (!offset || pos != text.size())
        return std::nullopt;
    // The offset is subtracted to get back to UTC: 15:07:05+02:00 is 13:07:05Z.
    return midnight + (*hour * 60 + *minute) * 60 + second - *offset;
}

std::optional<std::int64_t> parseSeconds(std::string_view text)
{
    if (text.empty() || (text.size() == 1 && (text[0] == '-' || text[0] == '+')))
        return std::nullopt;
    // std::from_chars takes a minus sign but no plus.
    if (text[0] == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseTime(std::string_view text)
{
    // Seconds go first; "2018-11-12" fails there because the number stops at the first '-'.
    if (const auto seconds = parseSeconds(text))
        return seconds;
    return parseIsoTime(text);
}

std::string collapseWhitespace(std::string_view text)
{
    std::string collapsed;
    collapseWhitespace(text, collapsed);
    return collapsed;
}

// The text must not be a view of collapsed, which is cleared before the text is read.
void collapseWhitespace(std::string_view text, std::string& collapsed)
{
    // Word by word, each appended whole: a large export has a value like this for every bookmark.
    collapsed.clear();
    collapsed.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isSpace(text[at]))
            ++at;
        std::size_t end = at;
        while (end < text.size() && !isSpace(text[end]))
            ++end;
        // Only whitespace was left; going on would add a space at the end.
        if (end == at)
            break;
        if (!collapsed.empty())
            collapsed += ' ';
        collapsed.append(text.substr(at, end - at));
        at = end;
    }
}

std::string trimWhitespace(std::string_view text)
{
    return std::string(withoutOuterWhitespace(text));
}

std::string_view withoutOuterWhitespace(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// With ',' the field "a, b  c,,d" gives "a", "b c" and "d"; order and duplicates are kept.
std::vector<std::string> splitTags(std::string_view field, char separator)
{
    std::vector<std::string> tags;
    while (!field.empty()) {
        const std::size_t end = field.find(separator);
        std::string tag = collapseWhitespace(field.substr(0, end));
        if (!tag.empty())
            tags.push_back(std::move(tag));
        if (end == std::string_view::npos)
            break;
        field.remove_prefix(end + 1);
    }
    return tags;
}

std::string lowerAscii(std::string_view text)
{
    return byteKernels::asciiLowercase(text);
}

std::string_view withoutByteOrderMark(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return text;
}
