// The kinds of file bookmarks come in, recognised from their first bytes, never from their name,
// and the name of each kind as a user writes it to force one.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

enum class SourceKind {
    NetscapeHtml,
    ChromiumJson,
    FirefoxJson,
    FirefoxJsonLz4,
    Sqlite,
    Xbel,
    PinboardJson,
    RaindropCsv,
    PocketCsv,
    InstapaperCsv,
    PocketHtml,
    InstapaperHtml,
    UriList,
    OrvilaneJson,
    Unknown,
};

// How many bytes of a file recognizeSource needs at most to decide; a longer head is fine.
constexpr std::size_t SourceHeadBytes = 64 * 1024;

// The kind of a file from its first bytes (the whole file when it is shorter).
SourceKind recognizeSource(std::string_view head);

// The kind's name as a user writes it ("xbel", "pocket-csv"); "unknown" for Unknown.
std::string_view sourceKindName(SourceKind kind);
// What the kind is, for a user's eyes ("XBEL", "Pocket CSV export").
std::string_view sourceKindTitle(SourceKind kind);
// The kind a name given by a user names; nothing for a name no kind has (Unknown has none).
std::optional<SourceKind> sourceKindNamed(std::string_view name);
// Every kind a name can force, in the table's order (Unknown is not one).
std::vector<SourceKind> namedSourceKinds();
