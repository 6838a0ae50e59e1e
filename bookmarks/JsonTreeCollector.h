// Collects the items of a JSON file whose items are objects nested in "children" arrays (the
// Chromium family's Bookmarks file, Firefox's backups) as a flat list in document order, through
// nlohmann/json's SAX interface: a DOM of a large file would take many times its size, and the
// readers need only a few of each item's values. Neither the parser nor this collector recurses.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct JsonItem {
    static constexpr std::size_t NoParent = std::numeric_limits<std::size_t>::max();

    std::size_t parent = NoParent; // an entry's is NoParent
    std::string entry;             // an entry's key in the entries object
    std::vector<std::string> values; // one for each collected key, numbers as decimal text
    bool hasChildren = false;        // a non-empty "children" array
};

struct JsonItems {
    std::vector<JsonItem> items;
    bool entriesSeen = false; // the entries object was there (always true without one)
};

// Reads the JSON text. Items are the objects of the entries object found under entriesKey at the
// top level, or the top object itself when entriesKey is empty, and every object in their
// "children" arrays. Throws SourceReadError for text that is not JSON (truncated or invalid at
// byte N) or whose top level is not an object; kindName names the file's kind in its messages.
JsonItems collectJsonItems(std::string_view text, std::span<const std::string_view> keys,
                           std::string_view entriesKey, std::string_view kindName);
