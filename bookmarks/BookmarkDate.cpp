#include "BookmarkDate.h"

#include <chrono>

namespace {

// 9999-12-31T23:59:59Z, the last second ISO 8601 writes with four digits.
constexpr std::int64_t LastSecond = 253402300799;
constexpr std::int64_t FirstSecond = -62167219200; // 0000-01-01T00:00:00Z
// What Netscape writes in LAST_VISIT and LAST_MODIFIED for a bookmark never visited or changed.
constexpr std::int64_t Never = 0;

bool isFourDigitYear(std::int64_t seconds)
{
    return seconds >= FirstSecond && seconds <= LastSecond;
}

void putDigits(char* out, unsigned value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
}

} // namespace

std::optional<std::int64_t> bookmarkDateSeconds(std::optional<std::int64_t> value)
{
    if (!value || *value == Never)
        return std::nullopt;
    std::int64_t seconds = *value;
    for (int step = 0; step < 2 && !isFourDigitYear(seconds); ++step)
        seconds /= 1000;
    if (!isFourDigitYear(seconds))
        return std::nullopt;
    return seconds;
}

// Written digit by digit into one buffer: a large file has tens of thousands of dates, and a
// formatted print of each would cost more than the rest of a csv row.
void appendIsoDate(std::string& text, std::optional<std::int64_t> value)
{
    const std::optional<std::int64_t> seconds = bookmarkDateSeconds(value);
    if (!seconds)
        return;
    using namespace std::chrono;
    const sys_seconds time{std::chrono::seconds(*seconds)};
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

std::string isoDate(std::optional<std::int64_t> value)
{
    std::string text;
    appendIsoDate(text, value);
    return text;
}
