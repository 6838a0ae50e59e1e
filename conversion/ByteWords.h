// Eight bytes at a time in a plain 64-bit word ("SWAR"), for the searches that no library offers
// on text holding NUL bytes: a byte that folds to a letter, a byte out of a small set.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace byteWords {

constexpr std::uint64_t Ones = 0x0101010101010101;
constexpr std::uint64_t Lows = 0x7f7f7f7f7f7f7f7f;

// Eight bytes from data with the first byte lowest, whatever the machine's byte order.
inline std::uint64_t wordAt(const char* data)
{
    std::uint64_t word;
    std::memcpy(&word, data, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

// The top bit of each byte of the word that equals c, and no other bit.
inline std::uint64_t bytesEqual(std::uint64_t word, char c)
{
    const std::uint64_t x = word ^ (Ones * static_cast<unsigned char>(c));
    return ~(((x & Lows) + Lows) | x | Lows);
}

// Folding only a to z: c | 0x20 equals a lower-case letter exactly for that letter and its
// capital, so this test is the same as comparing the upper-cased byte.
inline bool isLetter(char c, char lower)
{
    return (static_cast<unsigned char>(c) | 0x20) == static_cast<unsigned char>(lower);
}

// Index of the first marked byte of a nonzero mask.
inline std::size_t firstMarked(std::uint64_t mask)
{
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

} // namespace byteWords
