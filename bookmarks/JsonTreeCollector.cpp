/*
 * Turns a JSON text into a flat list of items in one pass of nlohmann/json's SAX parser.
 * collectJsonItems runs the parse over a Collector, whose stack of frames says what the enclosing
 * containers mean, while the latest key decides what the next value is for. Wanted values are
 * appended to one string and addressed by slices; unwanted containers are only counted until they
 * close. A handler that returns false stops the parse, and the error it left becomes the
 * exception's message.
 */
#include "JsonTreeCollector.h"

#include "SourceReadError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

using json = nlohmann::json;

class Collector
{
public:
    Collector(std::span<const std::string_view> keys, std::string_view entriesKey, std::size_t textSize,
              std::string_view kindName)
        : keys_(keys), entriesKey_(entriesKey), textSize_(textSize), kindName_(kindName)
    {
        result.keyCount = keys.size();
        // The values are never more than the text: reserved once, never moved while growing.
        // Only the pages written are ever taken from the system.
        result.text.reserve(textSize);
    }

    JsonItems result;
    std::string error;

    bool null() { return true; }
    bool boolean(bool) { return scalar(); }
    bool number_integer(json::number_integer_t value) { return keep(std::to_string(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return keep(std::to_string(value)); }
    bool number_float(json::number_float_t, const json::string_t& text) { return keep(text); }
    bool string(json::string_t& value) { return keep(value); }
    bool binary(json::binary_t&) { return scalar(); }

    bool start_object(std::size_t)
    {
        // Inside an unwanted value only the depth matters: {"a":[{}]} under an ignored key takes
        // skip_ up to 3 and back to 0, with no frame touched.
        if (skip_ > 0) {
            ++skip_;
            return true;
        }
        if (frames_.empty()) {
            if (entriesKey_.empty())
                return openItem(JsonItem::NoParent, {});
            frames_.push_back({Frame::Top, 0});
            return true;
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
            return true;
        case Frame::Entries:
            // An entry whose value is not an object never gets here: its key stays in the text but
            // makes no item.
            return openItem(JsonItem::NoParent, entryName_);
        case Frame::Children:
            return openItem(top.item, {});
        case Frame::Item:
            ++skip_;
            return true;
        }
        return true;
    }

    bool start_array(std::size_t)
    {
        if (skip_ > 0) {
            ++skip_;
            return true;
        }
        if (frames_.empty())
            return notThisKind();
        // Only an array under an item's "children" key gets a frame. It carries that item's index,
        // from which the objects in it learn their parent.
        if (frames_.back().type == Frame::Item && pending_ == Pending::Children)
            frames_.push_back({Frame::Children, frames_.back().item});
        else
            ++skip_;
        return true;
    }

    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(json::string_t& name)
    {
        if (skip_ > 0 || frames_.empty())
            return true;
        switch (frames_.back().type) {
        case Frame::Top:
            pending_ = name == entriesKey_ ? Pending::Entries : Pending::Other;
            break;
        case Frame::Entries:
            entryName_ = slice(name);
            break;
        case Frame::Item:
            if (name == "children") {
                pending_ = Pending::Children;
            } else {
                // For an unwanted name valueIndex_ becomes keys_.size(), past the item's row;
                // Pending::Other keeps it from being used.
                const auto found = std::find(keys_.begin(), keys_.end(), name);
                pending_ = found == keys_.end() ? Pending::Other : Pending::Value;
                valueIndex_ = static_cast<std::size_t>(found - keys_.begin());
            }
            break;
        case Frame::Children:
            break;
        }
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&)
    {
        // The parser counts the byte it could not take, from 1; past the end means the text stops
        // before the JSON does.
        const std::size_t at = position > 0 ? position - 1 : 0;
        // For a text of 10 bytes, position 11 gives 10, the end, so truncated; position 5 gives
        // byte 4, so invalid.
        if (at >= textSize_)
            error = "truncated JSON at byte " + std::to_string(textSize_);
        else
            error = "invalid JSON at byte " + std::to_string(at);
        return false;
    }

private:
    struct Frame {
        enum Type { Top, Entries, Item, Children } type;
        // Index into result.items for Item and Children; 0 and unused for the others.
        std::size_t item;
    };
    enum class Pending { Other, Entries, Children, Value };

    bool openItem(std::size_t parent, JsonSlice entry)
    {
        JsonItem item;
        item.parent = parent;
        item.entry = entry;
        // Each item gets its full row of empty slices at once, so that a key that never comes
        // reads as an empty string and keep() can index without a check.
        result.values.resize(result.values.size() + keys_.size());
        // Set by an object in the array, so an array that is empty or holds only scalars leaves it
        // false.
        if (parent != JsonItem::NoParent)
            result.items[parent].hasChildren = true;
        result.items.push_back(std::move(item));
        frames_.push_back({Frame::Item, result.items.size() - 1});
        pending_ = Pending::Other;
        return true;
    }

    bool close()
    {
        // A skipped container pushed no frame, so it must be counted down before any frame is
        // popped.
        if (skip_ > 0)
            --skip_;
        else if (!frames_.empty())
            frames_.pop_back();
        pending_ = Pending::Other;
        return true;
    }

    bool keep(const std::string& value)
    {
        if (frames_.empty())
            return notThisKind();
        // With three keys, the second value of item 2 lands in slot 2 * 3 + 1 = 7. When a key
        // repeats, the last kept value wins, though the earlier one stays in result.text.
        if (skip_ == 0 && frames_.back().type == Frame::Item && pending_ == Pending::Value)
            result.values[frames_.back().item * keys_.size() + valueIndex_] = slice(value);
        return true;
    }

    JsonSlice slice(const std::string& value)
    {
        // Offsets are 32 bits to keep each item small; no bookmark file comes near 4 GB of values.
        if (result.text.size() + value.size() > std::numeric_limits<std::uint32_t>::max())
            throw SourceReadError("the file is too large to read: over 4 GB of names and URLs");
        const JsonSlice kept{static_cast<std::uint32_t>(result.text.size()),
                             static_cast<std::uint32_t>(value.size())};
        result.text += value;
        return kept;
    }

    bool scalar() { return frames_.empty() ? notThisKind() : true; }

    bool notThisKind()
    {
        error = "not " + std::string(kindName_) + ": the JSON is not an object";
        return false;
    }

    std::span<const std::string_view> keys_;
    std::string_view entriesKey_;
    std::size_t textSize_;
    std::string_view kindName_;
    std::vector<Frame> frames_;
    std::size_t skip_ = 0; // depth inside a value no item needs
    Pending pending_ = Pending::Other;
    std::size_t valueIndex_ = 0;
    JsonSlice entryName_;
};

} // namespace

JsonItems collectJsonItems(std::string_view text, std::span<const std::string_view> keys,
                           std::string_view entriesKey, std::string_view kindName)
{
    Collector collector(keys, entriesKey, text.size(), kindName);
    if (!json::sax_parse(text.begin(), text.end(), &collector))
        throw SourceReadError(collector.error.empty() ? "invalid JSON" : collector.error);
    if (entriesKey.empty())
        collector.result.entriesSeen = true;
    // A member is not moved from implicitly: without std::move the whole result would be copied.
    return std::move(collector.result);
}
