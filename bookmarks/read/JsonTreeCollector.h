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

// Where a kept value lies: in the file, or in JsonItems::decoded when its length has Decoded.
struct JsonSlice {
    static constexpr std::uint32_t Decoded = std::uint32_t(1) << 31;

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
// not kept in a string each but read where they lie in the file, which the items keep; only a
// string with an escape is decoded, into one string with the others. So the reading holds the
// file once, and little more.
struct JsonItems {
    std::vector<JsonItem> items;
    SourceBytes file = std::string();
    std::string decoded;           // the kept strings that have escapes, decoded, end to end
    std::vector<JsonSlice> values; // for each item, one for each collected key
    std::size_t keyCount = 0;
    bool entriesSeen = false; // the entries object was there (always true without one)

    std::string_view text(JsonSlice slice) const
    {
        const std::string_view from =
            slice.length & JsonSlice::Decoded ? std::string_view(decoded) : file.view();
        return from.substr(slice.offset, slice.length & ~JsonSlice::Decoded);
    }
    // Numbers as written, strings decoded.
    std::string_view value(std::size_t item, std::size_t key) const
    {
        return text(values[item * keyCount + key]);
    }
    std::string_view entry(std::size_t item) const { return text(items[item].entry); }
};

// Reads the JSON text. Items are the objects of the entries object found under entriesKey at the
// top level, or the top object itself when entriesKey is empty, and every object in their
// "children" arrays. Throws SourceReadError for text that is not JSON (truncated or invalid at
// byte N) or whose top level is not an object; kindName names the file's kind in its messages.
JsonItems collectJsonItems(SourceBytes text, std::span<const std::string_view> keys,
                           std::string_view entriesKey, std::string_view kindName);
