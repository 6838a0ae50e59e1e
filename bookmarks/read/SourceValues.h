// The small conversions every source reader needs for the values services and sync tools write:
// times as ISO 8601 or as seconds, tags in one field, and text shown with its whitespace collapsed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Seconds since 1970 (UTC) of "2018-11-12T15:07:05Z", "2018-11-12T15:07:05.123+02:00",
// "2018-11-12 15:07:05" (taken as UTC) or "2018-11-12"; nothing for anything else.
std::optional<std::int64_t> parseIsoTime(std::string_view text);

// Seconds written as a whole number, optionally with a sign; nothing for anything else.
std::optional<std::int64_t> parseSeconds(std::string_view text);

// Either of the two, whichever the text is.
std::optional<std::int64_t> parseTime(std::string_view text);

// The text as a page shows it: each run of whitespace one space, none at either end.
std::string collapseWhitespace(std::string_view text);
// The same into collapsed, replacing what it held: a reader of many values reuses one string.
void collapseWhitespace(std::string_view text, std::string& collapsed);

// The text without whitespace at either end: a URL, whose inner bytes are kept as written.
std::string trimWhitespace(std::string_view text);
std::string_view withoutOuterWhitespace(std::string_view text);

// The tags of one field, split at separator, each with its whitespace collapsed, empty ones left out.
std::vector<std::string> splitTags(std::string_view field, char separator);

// The text with A-Z in lower case: header names and markup, which are ASCII.
std::string lowerAscii(std::string_view text);

// The text without a UTF-8 byte-order mark in front.
std::string_view withoutByteOrderMark(std::string_view text);
