/*
 * Holds the kernels too long to be inline: case folding, trimming, the ASCII scan, and UTF-8
 * checking and encoding. firstInvalidUtf8 ties several together: it skips a run of ASCII with
 * asciiPrefixLength, has utf8SequenceLength judge the one sequence that stopped the run, and goes
 * on behind it. The functions share no state, and the scalar twins at the end reach the same
 * answers byte by byte.
 */
#include "ByteKernels.h"

namespace byteKernels {

std::string asciiLowercase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = toAsciiLower(c);
    return lower;
}

std::string_view trimHtmlSpace(std::string_view text)
{
    // Emptiness is tested first because front() needs a byte; text of whitespace alone ends as an
    // empty view.
    while (!text.empty() && isHtmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isHtmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

namespace {

// The ASCII run in whole blocks of 64: the vector registers every x86-64 has test sixteen bytes
// an instruction, four times fewer steps than words.
std::size_t asciiBlocks(std::string_view text)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; text.size() - i >= 64; i += 64) {
        const auto* at = reinterpret_cast<const __m128i*>(text.data() + i);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                                         _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
        // The mask takes the top bit of each byte, so it is nonzero when one of the 64 bytes is
        // 0x80 or above. Which one it was is left to the narrower loops of asciiPrefixLength.
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
#endif
    return i;
}

} // namespace

// After the blocks, 32 bytes at a time, the bytes of four words tested together, then a word,
// then byte by byte.
std::size_t asciiPrefixLength(std::string_view text)
{
    std::size_t i = asciiBlocks(text);
    while (text.size() - i >= 32) {
        std::uint64_t words[4];
        // No byte swap is needed, unlike in wordAt: only whether some top bit is set matters, not
        // where.
        std::memcpy(words, text.data() + i, sizeof words);
        if (((words[0] | words[1] | words[2] | words[3]) & HighBits) != 0)
            break;
        i += 32;
    }
    while (text.size() - i >= 8 && (wordAt(text.data() + i) & HighBits) == 0)
        i += 8;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

// The caller must pass an i inside text, as the lead byte is read without a test.
Utf8Prefix utf8PrefixAt(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {1, 1};
    Utf8Prefix prefix;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        prefix.wanted = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        prefix.wanted = 3;
        // After E0 a second byte below A0 would be an overlong form: E0 9F BF would write U+07FF,
        // which two bytes can hold, so matched stays 1.
        if (lead == 0xE0)
            low = 0xA0;
        // ED A0 would begin the surrogates at U+D800.
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        prefix.wanted = 4;
        // F0 with a second byte below 90 would be overlong, and F4 with one above 8F would pass
        // U+10FFFF.
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        // Continuation bytes, C0, C1 and F5 to FF lead no sequence.
        return {0, 0};
    }
    // Keeps the tests inside text. E2 82 at the very end gives wanted 3 and matched 2, which tells
    // a sequence cut short from a wrong one.
    const std::size_t available = std::min(prefix.wanted, text.size() - i);
    prefix.matched = 1;
    if (available > 1 && byte(1) >= low && byte(1) <= high)
        for (prefix.matched = 2; prefix.matched < available; ++prefix.matched)
            if (byte(prefix.matched) < 0x80 || byte(prefix.matched) > 0xBF)
                break;
    return prefix;
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t i)
{
    const Utf8Prefix prefix = utf8PrefixAt(text, i);
    return prefix.wanted != 0 && prefix.matched == prefix.wanted ? prefix.wanted : 0;
}

std::size_t firstInvalidUtf8(std::string_view text)
{
    std::size_t i = 0;
    for (;;) {
        i += asciiPrefixLength(text.substr(i));
        if (i == text.size())
            return std::string_view::npos;
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0)
            return i;
        // The byte here was not ASCII, so length is at least 2 and the loop always moves on.
        i += length;
    }
}

// Puts the high bits in the lead byte and six bits in each byte after it: U+20AC becomes E2 82 AC.
// The code point is not tested, so keeping out surrogates and values past U+10FFFF is the caller's
// part.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace scalar {

std::size_t findByteNear(std::string_view text, std::size_t from, char c)
{
    for (; from < text.size(); ++from)
        if (text[from] == c)
            return from;
    return text.size();
}

bool containsAnyOf(std::string_view text, char a, char b, char c, char d)
{
    for (const char x : text)
        if (x == a || x == b || x == c || x == d)
            return true;
    return false;
}

std::size_t asciiPrefixLength(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

// Has no ASCII shortcut: utf8SequenceLength gives 1 for an ASCII byte, so each one is a step of
// its own.
std::size_t firstInvalidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

std::optional<std::uint32_t> eightDigits(const char* p)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 8; ++i) {
        if (!isAsciiDigit(p[i]))
            return std::nullopt;
        // Eight digits reach 99999999 at most, which fits in 32 bits; leading zeros add nothing,
        // so "00001234" gives 1234.
        value = value * 10 + static_cast<std::uint32_t>(p[i] - '0');
    }
    return value;
}

} // namespace scalar

} // namespace byteKernels
