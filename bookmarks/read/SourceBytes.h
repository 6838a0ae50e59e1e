// A source file's bytes as a reader takes them. A string handed over whole is taken with no copy
// (a large file would otherwise be held twice while it is read); anything else is copied. The
// string keeps Padding bytes of spare capacity after the bytes: simdjson reads past a text's end,
// and reads in place only a text with that room.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class SourceBytes
{
public:
    // The bytes simdjson reads past a text's end.
    static constexpr std::size_t Padding = 64;

    // Each converts, so that a reader taking SourceBytes takes any text. Only a string with less
    // spare capacity than Padding is moved into a larger one.
    SourceBytes(std::string&& bytes);
    SourceBytes(std::string_view bytes);
    SourceBytes(const std::string& bytes) : SourceBytes(std::string_view(bytes)) {}
    SourceBytes(const char* bytes) : SourceBytes(std::string_view(bytes)) {}

    std::string_view view() const { return bytes_; }
    // Padding bytes or more past the end, that a parser may read.
    std::size_t capacity() const { return bytes_.capacity(); }
    // The string itself, for a reader that decodes it in place.
    std::string release() && { return std::move(bytes_); }

private:
    std::string bytes_;
};
