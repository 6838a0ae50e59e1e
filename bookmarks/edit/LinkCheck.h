// What checking one bookmark's link found: whether it still leads to a page, the answer it got
// and where it ended. The link checker fills these in; the writers only read them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class LinkStatus {
    NotChecked, // not an http or https URL
    Ok,         // a 2xx answer, directly or after temporary redirects
    Moved,      // permanent redirects ending in 2xx; finalUrl is where they lead
    Dead,       // 404, 410, a host that does not exist, a refused connection, no valid URL
    Unknown,    // 401, 403, 429, 5xx, a timeout, a TLS error, too many redirects, ...
};

// "not checked", "ok", "moved", "dead", "unknown"
std::string_view linkStatusName(LinkStatus status);

struct LinkCheck {
    LinkStatus status = LinkStatus::NotChecked;
    int httpStatus = 0;         // the status code of the last answer; 0 when there was none
    std::string finalUrl;       // where the requests ended; for moved, the URL to keep
    std::int64_t checkedAt = 0; // seconds since 1970, UTC
    std::string reason;         // why, when the status is not ok: "HTTP 404", "timed out", ...
};

// What the text and Markdown exports write after a dead bookmark.
inline constexpr std::string_view DeadLinkMark = " (dead link)";
