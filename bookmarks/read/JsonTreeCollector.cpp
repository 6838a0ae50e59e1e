/*
 * Flattens the nested objects of a JSON text into one list of items, each naming its parent by
 * index, with the values of the wanted keys in a table beside it. The parser's events drive a
 * stack of open containers: a key sets what the next value means, and the value's event acts on
 * it. Values are kept as offsets into the file or into a buffer of decoded strings, both of which
 * travel with the result.
 */
#include "JsonTreeCollector.h"

#include "JsonEvents.h"
#include "SourceReadError.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

namespace {

// With the entries key "roots", {"roots":{"bar":{"children":[{}]}}} opens the frames Top, Entries,
// Item 0, Children and Item 1, whose parent is 0 and whose entry is empty. Without an entries key
// the outermost object is itself item 0.
class Collector : public JsonEvents
{
public:
    Collector(SourceBytes text, std::span<const std::string_view> keys, std::string_view entriesKey,
              std::string_view kindName)
        : keys_(keys), entriesKey_(entriesKey), kindName_(kindName)
    {
        result.file = std::move(text);
        result.keyCount = keys.size();
        // The decoded values are never more than the text: reserved once, never moved while
        // growing. Only the pages written are ever taken from the system.
        result.decoded.reserve(result.file.view().size());
    }

    JsonItems result;

protected:
    // Leaves the item's slot as openItem made it, as for a key that is absent.
    void null() override {}
    void boolean() override { scalar(); }
    void number(std::string_view text) override { keep(text); }
    void string(std::string_view value) override { keep(value); }

    void startObject() override
    {
        // Inside a skipped value objects and arrays share one depth count, so the close that
        // brings it back to 0 is that of the value where skipping began.
        if (skip_ > 0) {
            ++skip_;
            return;
        }
        if (frames_.empty()) {
            if (entriesKey_.empty())
                openItem(JsonItem::NoParent, {});
            else
                frames_.push_back({Frame::Top, 0});
            return;
        }
        Frame& top = frames_.back();
        switch (top.type) {
        case Frame::Top:
            if (pending_ == Pending::Entries) {
                result.entriesSeen = true;
                frames_.push_back({Frame::Entries, 0});
            } else {
                ++skip_;
            }
            return;
        case Frame::Entries:
            openItem(JsonItem::NoParent, entryName_);
            return;
        case Frame::Children:
            openItem(top.item, {});
            return;
        // An object that is a member of an item is passed over whole, even under a wanted key.
        case Frame::Item:
            ++skip_;
            return;
        }
    }

    void startArray() override
    {
        if (skip_ > 0) {
            ++skip_;
            return;
        }
        if (frames_.empty())
            notThisKind();
        if (frames_.back().type == Frame::Item && pending_ == Pending::Children)
            frames_.push_back({Frame::Children, frames_.back().item});
        else
            ++skip_;
    }

    void endObject() override { close(); }
    void endArray() override { close(); }

    void key(std::string_view name) override
    {
        if (skip_ > 0 || frames_.empty())
            return;
        switch (frames_.back().type) {
        case Frame::Top:
            pending_ = name == entriesKey_ ? Pending::Entries : Pending::Other;
            break;
        case Frame::Entries:
            // Held until startObject opens the entry's item.
            entryName_ = slice(name);
            break;
        case Frame::Item:
            if (name == "children") {
                pending_ = Pending::Children;
            } else {
                // For a key not found the index is keys_.size(), which is out of range but never
                // used, since keep() looks at it only under Pending::Value.
                const auto found = std::find(keys_.begin(), keys_.end(), name);
                pending_ = found == keys_.end() ? Pending::Other : Pending::Value;
                valueIndex_ = static_cast<std::size_t>(found - keys_.begin());
            }
            break;
        case Frame::Children:
            break;
        }
    }

private:
    // For an Item, item is its own index; for Children, that of the item owning the list; for the
    // other two it is unused.
    struct Frame {
        enum Type { Top, Entries, Item, Children } type;
        std::size_t item;
    };
    enum class Pending { Other, Entries, Children, Value };

    void openItem(std::size_t parent, JsonSlice entry)
    {
        JsonItem item;
        item.parent = parent;
        item.entry = entry;
        // Each item owns keys_.size() slots in a row: with 3 keys, item 2 has slots 6 to 8. An
        // item is added when its object opens, so a parent always comes before its children.
        result.values.resize(result.values.size() + keys_.size());
        if (parent != JsonItem::NoParent)
            result.items[parent].hasChildren = true;
        result.items.push_back(std::move(item));
        frames_.push_back({Frame::Item, result.items.size() - 1});
        pending_ = Pending::Other;
    }

    void close()
    {
        if (skip_ > 0)
            --skip_;
        else if (!frames_.empty())
            frames_.pop_back();
        pending_ = Pending::Other;
    }

    // Takes strings and numbers alike; a key repeated in one item overwrites the slot, so the last
    // value wins.
    void keep(std::string_view value)
    {
        if (frames_.empty())
            notThisKind();
        if (skip_ == 0 && frames_.back().type == Frame::Item && pending_ == Pending::Value)
            result.values[frames_.back().item * keys_.size() + valueIndex_] = slice(value);
    }

    // A value in the file is kept as where it is; one decoded from escapes, in the parser's
    // buffer, is copied.
    JsonSlice slice(std::string_view value)
    {
        // Offsets are 32 bits to keep each item small: the parser reads no file of 4 GB, and
        // lengths leave a bit for Decoded.
        if (value.size() >= JsonSlice::Decoded)
            throw SourceReadError("the file is too large to read: a value of over 2 GB");
        const std::string_view file = result.file.view();
        // value may point into another buffer, and for unrelated pointers only std::less, not the
        // built-in <, promises a consistent order.
        const std::less<const char*> before;
        if (!before(value.data(), file.data()) &&
            !before(file.data() + file.size(), value.data() + value.size()))
            return {static_cast<std::uint32_t>(value.data() - file.data()),
                    static_cast<std::uint32_t>(value.size())};
        if (result.decoded.size() + value.size() > std::numeric_limits<std::uint32_t>::max())
            throw SourceReadError("the file is too large to read: over 4 GB of names and URLs");
        // The offset counts from the start of decoded, and the Decoded bit in the length tells
        // which buffer to look in.
        const JsonSlice kept{static_cast<std::uint32_t>(result.decoded.size()),
                             static_cast<std::uint32_t>(value.size()) | JsonSlice::Decoded};
        result.decoded += value;
        return kept;
    }

    void scalar()
    {
        if (frames_.empty())
            notThisKind();
    }

    [[noreturn]] void notThisKind()
    {
        throw SourceReadError("not " + std::string(kindName_) + ": the JSON is not an object");
    }

    // keys_, entriesKey_ and kindName_ are views of the caller's data, which must outlive the
    // collector.
    std::span<const std::string_view> keys_;
    std::string_view entriesKey_;
    std::string_view kindName_;
    std::vector<Frame> frames_;
    std::size_t skip_ = 0; // depth inside a value no item needs
    Pending pending_ = Pending::Other;
    std::size_t valueIndex_ = 0;
    JsonSlice entryName_;
};

} // namespace

JsonItems collectJsonItems(SourceBytes text, std::span<const std::string_view> keys,
                           std::string_view entriesKey, std::string_view kindName)
{
    Collector collector(std::move(text), keys, entriesKey, kindName);
    // Reads the copy held in the result, since text has been moved from and slice() measures its
    // offsets against that buffer.
    collector.read(collector.result.file);
    // With no entries key there is nothing to look for; otherwise entriesSeen stays as it was
    // unless that key held an object.
    if (entriesKey.empty())
        collector.result.entriesSeen = true;
    return std::move(collector.result);
}
