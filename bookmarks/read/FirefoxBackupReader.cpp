/*
 * Turns a Firefox backup, packed or plain, into the bookmark tree. readFirefoxBackup unpacks the
 * bytes when they carry the jsonlz4 magic, has the JSON collected into a flat list of items, and
 * checks that the first one is the places root. placesItemsOf then recasts the items as places
 * rows, linked by id and parent, and layoutPlaces builds the result from those.
 */
#include "FirefoxBackupReader.h"

#include "JsonTreeCollector.h"
#include "PlacesLayout.h"
#include "SourceReadError.h"

#include <lz4.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace {

// "mozLz40\0", then the JSON's size as 4 bytes little-endian, then one LZ4 block.
constexpr std::string_view Jsonlz4Magic{"mozLz40\0", 8};
constexpr std::size_t Jsonlz4Header = Jsonlz4Magic.size() + 4;
// LZ4 cannot compress better than 255 to 1; a larger size field is a lie, not a reason to allocate.
constexpr std::uint64_t Lz4MaxRatio = 255;

// The enumerators are positions in Keys, so both lists must keep the same order and length.
enum Key { Title, Uri, TypeCode, Root, DateAdded, LastModified, Tags, Keyword };
constexpr std::array<std::string_view, 8> Keys = {"title",     "uri",          "typeCode", "root",
                                                  "dateAdded", "lastModified", "tags",     "keyword"};

// A folder without a root name, or with one not listed here, gets PlacesRole::None and counts as
// an ordinary item.
PlacesRole roleOf(std::string_view root)
{
    static const std::unordered_map<std::string_view, PlacesRole> roles = {
        {"placesRoot", PlacesRole::Root},
        {"bookmarksMenuFolder", PlacesRole::Menu},
        {"toolbarFolder", PlacesRole::Toolbar},
        {"tagsFolder", PlacesRole::Tags},
        {"unfiledBookmarksFolder", PlacesRole::Unfiled},
        {"mobileFolder", PlacesRole::Mobile}};
    const auto found = roles.find(root);
    return found == roles.end() ? PlacesRole::None : found->second;
}

// Gives 0 for text that is empty, does not start with a number or overflows, because from_chars
// then leaves value alone. A missing typeCode therefore becomes 0, which placesItemsOf leaves out.
std::int64_t number(std::string_view text)
{
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Splits at commas and drops empty pieces: "a,,b" gives "a" and "b". The last piece sets start
// past the end of the text, which ends the loop.
std::vector<std::string> splitTags(std::string_view tags)
{
    std::vector<std::string> split;
    for (std::size_t start = 0; start < tags.size();) {
        std::size_t end = tags.find(',', start);
        if (end == std::string_view::npos)
            end = tags.size();
        if (end > start)
            split.emplace_back(tags.substr(start, end - start));
        start = end + 1;
    }
    return split;
}

// Each item's id is its place in the list, and its parent's; the top object is the places root.
std::vector<PlacesItem> placesItemsOf(const JsonItems& found)
{
    std::vector<PlacesItem> places;
    places.reserve(found.items.size());
    for (std::size_t i = 0; i < found.items.size(); ++i) {
        const std::size_t parent = found.items[i].parent;
        const std::int64_t type = number(found.value(i, TypeCode));
        // Checked before the cast below, so that only 1, 2 or 3 becomes a PlacesItem::Type.
        if (type < 1 || type > 3)
            continue;
        PlacesItem item;
        // The index in found.items, not in places: items left out make gaps in the ids, but the
        // parent numbers still point at the right rows.
        item.id = static_cast<std::int64_t>(i);
        // -1 cannot clash with an id, since those start at 0.
        item.parent = parent == JsonItem::NoParent ? -1 : static_cast<std::int64_t>(parent);
        item.type = static_cast<PlacesItem::Type>(type);
        item.role = roleOf(found.value(i, Root));
        item.title = found.value(i, Title);
        item.url = found.value(i, Uri);
        item.added = placesTime(number(found.value(i, DateAdded)));
        item.modified = placesTime(number(found.value(i, LastModified)));
        item.tags = splitTags(found.value(i, Tags));
        if (!found.value(i, Keyword).empty())
            item.keyword = found.value(i, Keyword);
        places.push_back(std::move(item));
    }
    return places;
}

} // namespace

std::string decompressJsonlz4(std::string_view bytes)
{
    if (!bytes.starts_with(Jsonlz4Magic))
        throw SourceReadError("not a jsonlz4 file: no mozLz40 header");
    if (bytes.size() < Jsonlz4Header)
        throw SourceReadError("truncated jsonlz4 file: its header has " + std::to_string(bytes.size()) +
                              " of " + std::to_string(Jsonlz4Header) + " bytes");
    std::uint64_t size = 0;
    // Lowest byte first: 10 27 00 00 in hex is 0x2710, or 10000. The cast to unsigned char keeps a
    // byte of 0x80 or more from spreading its sign over the higher bits.
    for (std::size_t i = 0; i < 4; ++i)
        size |= std::uint64_t(static_cast<unsigned char>(bytes[Jsonlz4Magic.size() + i])) << (8 * i);
    const std::string_view block = bytes.substr(Jsonlz4Header);
    // Checked before anything is allocated. A block of 100 bytes may claim at most 255 * 100 + 16
    // = 25516 bytes. The int limit is there because LZ4 takes its sizes as int.
    if (size > Lz4MaxRatio * block.size() + 16 || size > std::uint64_t(std::numeric_limits<int>::max()))
        throw SourceReadError("jsonlz4 size field lies: " + std::to_string(size) +
                              " bytes cannot come from " + std::to_string(block.size()));
    // With the room the JSON reader wants after it, so that it is read where it is decompressed.
    std::string json;
    json.reserve(static_cast<std::size_t>(size) + SourceBytes::Padding);
    json.resize(static_cast<std::size_t>(size));
    // LZ4 writes no more than the given capacity and returns the bytes written, or a negative
    // number for bad data. A block that yields fewer bytes than the header says is refused too, so
    // json never ends in leftover zeros.
    const int decoded = LZ4_decompress_safe(block.data(), json.data(), static_cast<int>(block.size()),
                                            static_cast<int>(size));
    if (decoded < 0 || static_cast<std::uint64_t>(decoded) != size)
        throw SourceReadError(
            "jsonlz4 size field lies, or the data is corrupt: the header says " + std::to_string(size) +
            " bytes, the data " +
            (decoded < 0 ? std::string("does not decompress") : "gives " + std::to_string(decoded)));
    return json;
}

SourceReading readFirefoxBackup(SourceBytes bytes)
{
    constexpr std::string_view Kind = "a Firefox bookmarks backup";
    // The new string is complete before the assignment replaces the bytes that the view points
    // into.
    if (bytes.view().starts_with(Jsonlz4Magic))
        bytes = decompressJsonlz4(bytes.view());
    const JsonItems found = collectJsonItems(std::move(bytes), Keys, {}, Kind);
    // The empty check comes first because the role is read from item 0. Valid JSON of some other
    // kind is turned away here.
    if (found.items.empty() || roleOf(found.value(0, Root)) != PlacesRole::Root)
        throw SourceReadError("not " + std::string(Kind) + ": the top object is not the places root");
    return layoutPlaces(placesItemsOf(found));
}
