// A JSON text held for JsonEvents, in a string with the spare capacity simdjson reads past the
// text's end. A string given whole is taken over and read where it lies: only one with too little
// room is moved into a larger one. Any other text is copied.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class JsonText
{
public:
    // The bytes simdjson reads past a text's end.
    static constexpr std::size_t Padding = 64;

    // Each converts, so that a reader taking a JsonText takes any text.
    JsonText(std::string&& text);
    JsonText(std::string_view text);
    JsonText(const std::string& text) : JsonText(std::string_view(text)) {}
    JsonText(const char* text) : JsonText(std::string_view(text)) {}

    std::string_view view() const { return text_; }
    // Padding bytes or more past the text's end, that the parser may read.
    std::size_t capacity() const { return text_.capacity(); }

private:
    std::string text_;
};
