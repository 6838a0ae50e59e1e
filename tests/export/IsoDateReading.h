// Reads the exports' ISO 8601 UTC dates back with the C library's own parser.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// The seconds "2023-05-01T12:00:00Z" stands for; nullopt for text of any other shape.
inline std::optional<std::int64_t> secondsOfIsoDate(const std::string& date)
{
    std::tm fields{};
    const char* end = ::strptime(date.c_str(), "%Y-%m-%dT%H:%M:%SZ", &fields);
    if (!end || *end != '\0' || date.size() != 20)
        return std::nullopt;
    return static_cast<std::int64_t>(::timegm(&fields));
}
