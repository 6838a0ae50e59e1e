// Collects the items of a JSON file whose items are objects nested in "children" arrays (the
// Chromium family's Bookmarks file, Firefox's backups) as a flat list in document order, from the
// events of JsonEvents: a DOM of a large file would take many times its size, and the readers
// need only a few of each item's values. Neither the walk nor this collector recurses.
#pragma once

#include "SourceBytes.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Where a kept value lies in JsonItems::text.
struct JsonSlice {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

struct JsonItem {
    static constexpr std::size_t NoParent = std::numeric_limits<std::size_t>::max();

    std::size_t parent = NoParent; // an entry's is NoParent
    JsonSlice entry;               // an entry's key in the entries object
    bool hasChildren = false;      // a non-empty "children" array
};

// The items and their values. A large file has hundreds of thousands of items: their values are
// kept end to end in one string, not in a string each, to keep the reading within twice the file.
struct JsonItems {
    std::vector<JsonItem> items;
    std::string text;              // every kept value, numbers as decimal text
    std::vector<JsonSlice> values; // for each item, one for each collected key
    std::size_t keyCount = 0;
    bool entriesSeen = false; // the entries object was there (always true without one)

    std::string_view value(std::size_t item, std::size_t key) const
    {
        const JsonSlice slice = values[item * keyCount + key];
        return std::string_view(text).substr(slice.offset, slice.length);
    }
    std::string_view entry(std::size_t item) const
    {
        return std::string_view(text).substr(items[item].entry.offset, items[item].entry.length);
    }
};

// Reads the JSON text. Items are the objects of the entries object found under entriesKey at the
// top level, or the top object itself when entriesKey is empty, and every object in their
// "children" arrays. Throws SourceReadError for text that is not JSON (truncated or invalid at
// byte N) or whose top level is not an object; kindName names the file's kind in its messages.
JsonItems collectJsonItems(const SourceBytes& text, std::span<const std::string_view> keys,
                           std::string_view entriesKey, std::string_view kindName);
