/*
 * Appends one JSON object to a string the caller owns, which must outlive the writer. Indexing
 * writes the comma, key and colon at once, and assigning to the result writes the value, so each
 * key needs its value before the next is asked for.
 */
#include "JsonObjectWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace {

// Printable ASCII other than the quote and the backslash: written as it is.
bool needsNoEscape(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Valid UTF-8 needs no escape either, but bytes from 0x80 up go to nlohmann/json so that
        // invalid sequences are caught.
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\')
            return false;
    }
    return true;
}

} // namespace

JsonObjectWriter::JsonObjectWriter(std::string& json) : json_(json)
{
    json_ += '{';
}

JsonObjectWriter::Value JsonObjectWriter::operator[](std::string_view key)
{
    if (!first_)
        json_ += ',';
    first_ = false;
    putString(key);
    json_ += ':';
    return Value(*this);
}

void JsonObjectWriter::putString(std::string_view text)
{
    if (needsNoEscape(text)) {
        json_ += '"';
        json_ += text;
        json_ += '"';
        return;
    }
    // Text that is not valid UTF-8 becomes U+FFFD rather than an exception.
    json_ += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonObjectWriter::Value::operator=(std::int64_t number)
{
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    owner_.json_.append(digits, written.ptr);
}

void JsonObjectWriter::Value::operator=(bool value)
{
    owner_.json_ += value ? "true" : "false";
}

// No texts give [], and two give ["a","b"].
void JsonObjectWriter::Value::operator=(const std::vector<std::string>& texts)
{
    owner_.json_ += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            owner_.json_ += ',';
        owner_.putString(texts[i]);
    }
    owner_.json_ += ']';
}
