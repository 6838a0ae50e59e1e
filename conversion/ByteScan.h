// Searches that read each byte once where memchr would read it once per byte looked for: the
// first of two bytes, for the line rule's tag marks ("<" or ">") and target ends (space or ">"),
// and every byte the reader stops at in a block, for its single pass over the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Index of the first c in text at or after from, npos when there is none.
inline std::size_t findByte(std::string_view text, std::size_t from, char c)
{
    if (from >= text.size())
        return std::string_view::npos;
    const void* hit = std::memchr(text.data() + from, c, text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
               : std::string_view::npos;
}

// Index of the first byte of data[0, size) that is a or b, or size when there is none.
std::size_t findEitherByte(const char* data, std::size_t size, char a, char b);

// The way taken on machines without AVX2, open to its test on every machine.
std::size_t findEitherByteWithMemchr(const char* data, std::size_t size, char a, char b);

// The bytes the reader stops at: the line ends (CR, LF), the end of the file (Ctrl-Z) and the
// brackets of the line rule's tag marks.
constexpr char ReaderStops[] = {'\r', '\n', '\x1a', '<', '>'};

// Writes the index of every byte of data[0, size) that is one of ReaderStops to positions, in
// order, and returns how many there are; positions needs room for size of them.
std::size_t findReaderStops(const char* data, std::size_t size, std::uint32_t* positions);

// The way taken on machines without AVX2, eight bytes at a time.
std::size_t findReaderStopsByWords(const char* data, std::size_t size, std::uint32_t* positions);
