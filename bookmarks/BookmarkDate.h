// The dates of a bookmark file as the exports write them: ISO 8601 text in UTC, one rule for
// every format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The seconds since 1970 that a date attribute stands for. Exporters are meant to write seconds,
// but some (Google Bookmarks) write microseconds and some milliseconds, so a number too large to
// be seconds before the year 10000 is read in those. nullopt for 0, which Netscape writes for
// "never", and for a number that is no date between the years 0 and 9999.
std::optional<std::int64_t> bookmarkDateSeconds(std::optional<std::int64_t> value);

// Appends "2023-05-01T12:00:00Z", or nothing where bookmarkDateSeconds has no date.
void appendIsoDate(std::string& text, std::optional<std::int64_t> value);
std::string isoDate(std::optional<std::int64_t> value);
