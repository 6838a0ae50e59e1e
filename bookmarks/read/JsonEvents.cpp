#include "JsonEvents.h"

#include "SourceReadError.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstring>
#include <vector>

static_assert(SourceBytes::Padding >= simdjson::SIMDJSON_PADDING);

namespace {

namespace ondemand = simdjson::ondemand;

// What simdjson found wrong; read() turns it into the message.
struct Invalid {
    simdjson::error_code code;
};

template <typename T> T take(simdjson::simdjson_result<T> result)
{
    T value{};
    if (const simdjson::error_code error = std::move(result).get(value))
        throw Invalid{error};
    return value;
}

// Only for the message of a text simdjson refused: nlohmann's parser names the byte where the
// text stops being JSON, and tells a truncated text from an invalid one.
class ErrorPlace : public nlohmann::json_sax<nlohmann::json>
{
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override
    {
        position_ = position;
        outOfRange_ = error.id == 406; // a number too large for any type
        return false;
    }

    // The parser counts the byte it could not take from 1; past the end means the text stops
    // before the JSON does.
    std::string message(std::string_view text, simdjson::error_code code)
    {
        if (nlohmann::json::sax_parse(text.begin(), text.end(), this))
            return std::string("invalid JSON: ") + simdjson::error_message(code);
        const std::size_t at = position_ > 0 ? position_ - 1 : 0;
        if (at >= text.size())
            return "truncated JSON at byte " + std::to_string(text.size());
        return "invalid JSON at byte " + std::to_string(at) + (outOfRange_ ? ": a number out of range" : "");
    }

private:
    std::size_t position_ = 0;
    bool outOfRange_ = false;
};

} // namespace

// The walk over one document: a stack of the objects and arrays open, each with where it is.
class JsonWalk
{
public:
    JsonWalk(JsonEvents& events, std::string_view text) : events_(events), end_(text.data() + text.size()) {}

    void run(ondemand::document& document)
    {
        visit(document);
        while (!frames_.empty())
            step();
        // Past the last token there is no location: anything else is more than one value.
        const char* after = nullptr;
        if (document.current_location().get(after) != simdjson::OUT_OF_BOUNDS)
            throw Invalid{simdjson::TRAILING_CONTENT};
    }

private:
    struct Frame {
        bool object;
        bool started = false;
        ondemand::object_iterator field{}, fieldsEnd{};
        ondemand::array_iterator element{}, elementsEnd{};
    };

    // The next member of the innermost open object or array, or its end.
    void step()
    {
        Frame& frame = frames_.back();
        if (frame.object) {
            if (frame.started)
                ++frame.field;
            frame.started = true;
            if (!(frame.field != frame.fieldsEnd)) {
                frames_.pop_back();
                events_.endObject();
                return;
            }
            ondemand::field field = take(*frame.field);
            events_.key(keyOf(field));
            visit(field.value()); // may open a frame: frame is not used after
        } else {
            if (frame.started)
                ++frame.element;
            frame.started = true;
            if (!(frame.element != frame.elementsEnd)) {
                frames_.pop_back();
                events_.endArray();
                return;
            }
            ondemand::value element = take(*frame.element);
            visit(element);
        }
    }

    // A value, or the document itself: both have the same calls.
    template <typename Value> void visit(Value& value)
    {
        switch (take(value.type())) {
        case ondemand::json_type::object: {
            ondemand::object object = take(value.get_object());
            events_.startObject();
            Frame frame{true};
            frame.field = take(object.begin());
            frame.fieldsEnd = take(object.end());
            frames_.push_back(frame);
            break;
        }
        case ondemand::json_type::array: {
            ondemand::array array = take(value.get_array());
            events_.startArray();
            Frame frame{false};
            frame.element = take(array.begin());
            frame.elementsEnd = take(array.end());
            frames_.push_back(frame);
            break;
        }
        case ondemand::json_type::string:
            visitString(value);
            break;
        case ondemand::json_type::number: {
            const std::string_view written =
                trimmed(take(simdjson::simdjson_result<std::string_view>(value.raw_json_token())));
            take(value.get_double()); // checks it, and that it has a value
            events_.number(written);
            break;
        }
        case ondemand::json_type::boolean:
            take(value.get_bool());
            events_.boolean();
            break;
        case ondemand::json_type::null:
            if (!take(value.is_null()))
                throw Invalid{simdjson::N_ATOM_ERROR};
            events_.null();
            break;
        }
    }

    // The first pass has checked every string's bytes and found its end: one with no escape is
    // its bytes in the text, and only one with an escape is decoded (and its escapes checked).
    template <typename Value> void visitString(Value& value)
    {
        const std::string_view token =
            take(simdjson::simdjson_result<std::string_view>(value.raw_json_token()));
        const std::string_view inside = token.substr(1, token.find_last_of('"') - 1);
        if (inside.find('\\') != std::string_view::npos) {
            events_.string(take(value.get_string()));
            return;
        }
        take(value.get_raw_json_string());
        events_.string(inside);
    }

    std::string_view keyOf(ondemand::field& field)
    {
        const char* start = field.key().raw();
        const auto* quote =
            static_cast<const char*>(std::memchr(start, '"', static_cast<std::size_t>(end_ - start)));
        if (!quote)
            throw Invalid{simdjson::UNCLOSED_STRING};
        const std::string_view inside(start, static_cast<std::size_t>(quote - start));
        if (inside.find('\\') == std::string_view::npos)
            return inside;
        return take(field.unescaped_key());
    }

    // A token runs to the next one: the whitespace between is left out.
    static std::string_view trimmed(std::string_view token)
    {
        const std::size_t last = token.find_last_not_of(" \t\r\n");
        return token.substr(0, last == std::string_view::npos ? 0 : last + 1);
    }

    JsonEvents& events_;
    const char* end_;
    std::vector<Frame> frames_;
};

void JsonEvents::read(const SourceBytes& text)
{
    ondemand::parser parser;
    try {
        ondemand::document document = take(parser.iterate(
            simdjson::padded_string_view(text.view().data(), text.view().size(), text.capacity())));
        JsonWalk(*this, text.view()).run(document);
    } catch (const Invalid& invalid) {
        if (invalid.code == simdjson::CAPACITY)
            throw SourceReadError("the file is too large to read: over 4 GB");
        throw SourceReadError(ErrorPlace().message(text.view(), invalid.code));
    }
}
