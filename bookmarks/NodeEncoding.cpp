/*
 * Packs a node's fields into a run of bytes and reads them back, whole or in part. encodeNode sets
 * the order of the fields, and decodeNode, sortFieldsOf and outlineOf walk that same order through
 * a Decoder, so a change of layout has to be made in all of them. appendAtDepth relies only on the
 * first byte and the depth coming first. A node's length is not stored: its end is found by
 * passing over its fields. The readers take for granted that the offset is the start of a node
 * written here.
 */
#include "NodeEncoding.h"

#include <cstdint>
#include <cstring>

namespace {

using Kind = BookmarkNode::Kind;

// The first byte: the kind in the low two bits, then a bit for each field present.
constexpr unsigned KindBits = 0x03;
// The kind is ORed in unmasked below these flags, so a Kind value above 3 would spill into
// HasTitle.
constexpr unsigned HasTitle = 0x04;
constexpr unsigned HasUrl = 0x08;
constexpr unsigned HasAdded = 0x10;
constexpr unsigned HasModified = 0x20;
constexpr unsigned HasVisited = 0x40;
constexpr unsigned HasRare = 0x80; // a second byte follows, for the fields few nodes have

// The second byte, after HasRare.
constexpr unsigned HasTags = 0x01;
constexpr unsigned HasKeyword = 0x02;
constexpr unsigned HasDescription = 0x04;
// The toolbar, unfiled and folded bits are the whole value: no bytes follow for them.
constexpr unsigned IsToolbar = 0x08;
constexpr unsigned IsUnfiled = 0x10;
constexpr unsigned HasIcon = 0x20;
constexpr unsigned HasIconUri = 0x40;
constexpr unsigned IsFolded = 0x80;

// Writes at out, which has room; returns the end. Most numbers are dates of five bytes and
// lengths of one.
unsigned char* putNumber(unsigned char* out, std::uint64_t value)
{
    // Seven bits a byte, lowest first, the top bit saying that more follow: 300 gives 0xAC, then
    // 300 >> 7 = 2 gives 0x02.
    while (value >= 0x80) {
        *out++ = static_cast<unsigned char>(value | 0x80);
        value >>= 7;
    }
    *out++ = static_cast<unsigned char>(value);
    return out;
}

unsigned char* putDate(unsigned char* out, std::int64_t date)
{
    const auto bits = static_cast<std::uint64_t>(date);
    // Moves the sign to the lowest bit: 0, -1, 1, -2 become 0, 1, 2, 3. Without it a negative date
    // would take all ten bytes.
    return putNumber(out, (bits << 1) ^ (date < 0 ? ~std::uint64_t{0} : 0));
}

unsigned char* putText(unsigned char* out, std::string_view text)
{
    out = putNumber(out, text.size());
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// 64 bits at seven a byte: nine bytes hold 63, so the last bit needs a tenth.
constexpr std::size_t MaxNumberBytes = 10;

// The most bytes the node can take: its texts, and the longest numbers.
std::size_t maxEncodedSize(const BookmarkNode& node)
{
    std::size_t size = 2 + 6 * MaxNumberBytes + node.title.size() + node.url.size();
    size += node.tags.size() * MaxNumberBytes;
    for (const std::string& tag : node.tags)
        size += tag.size();
    for (const auto* text : {&node.keyword, &node.description, &node.icon, &node.iconUri})
        size += *text ? (*text)->size() + MaxNumberBytes : 0;
    return size;
}

unsigned rareFields(const BookmarkNode& node)
{
    // An optional text that is set but empty counts as present and is written with length zero, so
    // it decodes as set. An empty title or URL is recorded as absent instead.
    return (node.tags.empty() ? 0 : HasTags) | (node.keyword ? HasKeyword : 0) |
           (node.description ? HasDescription : 0) | (node.toolbar ? IsToolbar : 0) |
           (node.unfiled ? IsUnfiled : 0) | (node.icon ? HasIcon : 0) | (node.iconUri ? HasIconUri : 0) |
           (node.folded ? IsFolded : 0);
}

// A read position within the encoding. Each call takes the next item and moves past it, so calls
// have to come in the order encodeNode wrote the items; it holds no end to stop at.
class Decoder
{
public:
    Decoder(std::string_view encoded, std::size_t offset)
        : at_(reinterpret_cast<const unsigned char*>(encoded.data()) + offset)
    {
    }

    unsigned byte() { return *at_++; }

    std::uint64_t number()
    {
        std::uint64_t value = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned b = *at_++;
            // 0xAC 0x02 gives 0x2C + (2 << 7) = 300; the first byte below 0x80 ends the number.
            value |= std::uint64_t{b & 0x7f} << shift;
            if (b < 0x80)
                return value;
        }
    }

    std::int64_t date()
    {
        const std::uint64_t zigzag = number();
        // ~x + 1 negates, so an odd number is XORed with all ones and an even one with zero: 3
        // gives 1 ^ ~0 = -2.
        return static_cast<std::int64_t>((zigzag >> 1) ^ (~(zigzag & 1) + 1));
    }

    void text(std::string& into)
    {
        const std::size_t size = number();
        into.assign(reinterpret_cast<const char*>(at_), size);
        at_ += size;
    }

    // The view points into the encoding and is good only until those bytes are moved or changed.
    std::string_view textView()
    {
        const std::size_t size = number();
        const std::string_view view(reinterpret_cast<const char*>(at_), size);
        at_ += size;
        return view;
    }

    // The right side is evaluated first, so the length is added to the position after the number,
    // not before it.
    void skipText() { at_ += number(); }

    std::optional<std::int64_t> dateIf(bool present)
    {
        return present ? std::optional(date()) : std::nullopt;
    }

    // Takes the same encoding the decoder was built on, as the offset is a difference of pointers
    // into it.
    std::size_t offsetIn(std::string_view encoded) const
    {
        return static_cast<std::size_t>(at_ - reinterpret_cast<const unsigned char*>(encoded.data()));
    }

private:
    const unsigned char* at_;
};

} // namespace

// Written through a pointer into room made first: appending byte by byte would check the
// vector's capacity at every byte of every node.
void encodeNode(std::vector<unsigned char>& encoded, const BookmarkNode& node, std::size_t depth)
{
    const std::size_t start = encoded.size();
    encoded.resize(start + maxEncodedSize(node));
    // Taken after the resize, which may move the bytes.
    unsigned char* out = encoded.data() + start;
    const unsigned rare = rareFields(node);
    *out++ = static_cast<unsigned char>(
        static_cast<unsigned>(node.kind) | (node.title.empty() ? 0 : HasTitle) |
        (node.url.empty() ? 0 : HasUrl) | (node.added ? HasAdded : 0) | (node.modified ? HasModified : 0) |
        (node.visited ? HasVisited : 0) | (rare ? HasRare : 0));
    // The depth comes right after the first byte so that appendAtDepth can replace it without
    // decoding the rest.
    out = putNumber(out, depth);
    if (!node.title.empty())
        out = putText(out, node.title);
    if (!node.url.empty())
        out = putText(out, node.url);
    for (const auto& date : {node.added, node.modified, node.visited})
        if (date)
            out = putDate(out, *date);
    // The second byte stands after the dates, so a reader learns which rare fields there are only
    // once it has passed the common ones.
    if (rare) {
        *out++ = static_cast<unsigned char>(rare);
        if (rare & HasTags) {
            out = putNumber(out, node.tags.size());
            for (const std::string& tag : node.tags)
                out = putText(out, tag);
        }
        for (const auto* text : {&node.keyword, &node.description, &node.icon, &node.iconUri})
            if (*text)
                out = putText(out, **text);
    }
    // Cuts off the room not used, so that the next node starts where this one ends.
    encoded.resize(static_cast<std::size_t>(out - encoded.data()));
}

// The node may still hold the one decoded before it, so each absent field is cleared, not just
// skipped.
std::size_t decodeNode(std::string_view encoded, std::size_t offset, BookmarkNode& node)
{
    Decoder in(encoded, offset);
    const unsigned present = in.byte();
    node.kind = static_cast<Kind>(present & KindBits);
    node.depth = in.number();
    if (present & HasTitle)
        in.text(node.title);
    else
        node.title.clear();
    if (present & HasUrl)
        in.text(node.url);
    else
        node.url.clear();
    node.added = in.dateIf(present & HasAdded);
    node.modified = in.dateIf(present & HasModified);
    node.visited = in.dateIf(present & HasVisited);
    const unsigned rare = (present & HasRare) ? in.byte() : 0;
    node.tags.resize((rare & HasTags) ? in.number() : 0);
    for (std::string& tag : node.tags)
        in.text(tag);
    // The same order as in encodeNode, which is not marked in the bytes: swapping two pairs would
    // swap their texts.
    for (const auto& [bit, field] :
         {std::pair{HasKeyword, &node.keyword}, std::pair{HasDescription, &node.description},
          std::pair{HasIcon, &node.icon}, std::pair{HasIconUri, &node.iconUri}}) {
        if (rare & bit)
            in.text(field->emplace());
        else
            field->reset();
    }
    node.toolbar = (rare & IsToolbar) != 0;
    node.unfiled = (rare & IsUnfiled) != 0;
    node.folded = (rare & IsFolded) != 0;
    return in.offsetIn(encoded);
}

NodeSortFields sortFieldsOf(std::string_view encoded, std::size_t offset)
{
    Decoder in(encoded, offset);
    const unsigned present = in.byte();
    NodeSortFields fields;
    fields.kind = static_cast<Kind>(present & KindBits);
    in.number(); // the depth
    if (present & HasTitle)
        fields.title = in.textView();
    if (present & HasUrl)
        fields.url = in.textView();
    fields.added = in.dateIf(present & HasAdded);
    // Read only to get past it to the visited date.
    in.dateIf(present & HasModified);
    fields.visited = in.dateIf(present & HasVisited);
    return fields;
}

NodeOutline outlineOf(std::string_view encoded, std::size_t offset)
{
    Decoder in(encoded, offset);
    const unsigned present = in.byte();
    NodeOutline outline;
    outline.kind = static_cast<Kind>(present & KindBits);
    outline.depth = in.number();
    for (const unsigned text : {HasTitle, HasUrl})
        if (present & text)
            in.skipText();
    // A date is passed over as a plain number, as its value is not needed.
    for (const unsigned date : {HasAdded, HasModified, HasVisited})
        if (present & date)
            in.number();
    const unsigned rare = (present & HasRare) ? in.byte() : 0;
    for (std::uint64_t tags = (rare & HasTags) ? in.number() : 0; tags > 0; --tags)
        in.skipText();
    for (const unsigned text : {HasKeyword, HasDescription, HasIcon, HasIconUri})
        if (rare & text)
            in.skipText();
    outline.next = in.offsetIn(encoded);
    return outline;
}

// encoded must not be a view of out, whose bytes the resize may move.
void appendAtDepth(std::vector<unsigned char>& out, std::string_view encoded, std::size_t offset,
                   const NodeOutline& outline, std::size_t depth)
{
    Decoder in(encoded, offset);
    in.byte();
    in.number(); // the depth it had
    const std::size_t rest = in.offsetIn(encoded);
    const std::size_t start = out.size();
    // The new depth may differ in length from the old: 127 takes one byte, 128 two. So the longest
    // is allowed for and the excess cut at the end.
    out.resize(start + 1 + MaxNumberBytes + (outline.next - rest));
    unsigned char* at = out.data() + start;
    *at++ = static_cast<unsigned char>(encoded[offset]);
    at = putNumber(at, depth);
    std::memcpy(at, encoded.data() + rest, outline.next - rest);
    out.resize(static_cast<std::size_t>(at - out.data()) + (outline.next - rest));
}
