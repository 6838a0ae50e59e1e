// The byte-level kernels every reader and writer shares, in one place: the classes of ASCII
// bytes, ASCII case folding, words of eight bytes at a time ("SWAR"), the SSE2 scans, UTF-8
// validation and encoding, the Windows-1252 table and the parsing of eight digits at once.
//
// Each kernel with a fast way has a plain scalar twin of the same name in byteKernels::scalar:
// the twin says what the kernel means, and the tests run both over the same rows.
//
// One byte order: a word read from text always holds its first byte lowest (wordAt), on every
// machine, so that "the lowest marked byte" is "the first one in the text".
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace byteKernels {

// ---- Classes of ASCII bytes: one table lookup per byte, as pugixml's parser does.

enum ByteClass : std::uint16_t {
    HtmlSpace = 1,     // space, tab, LF, CR, FF: the HTML standard's ASCII whitespace
    AsciiAlpha = 2,    // a to z, A to Z
    AsciiDigit = 4,    // 0 to 9
    AsciiHexDigit = 8, // 0 to 9, a to f, A to F
    AsciiUpper = 16,   // A to Z
    LabelByte = 32,    // what a charset label is made of: letters, digits, '.', '_', ':', '-'
    // The stops of an HTML tokenizer's states.
    TextRunEnd = 64,     // ends a run of text copied as it is: whitespace, '&', NUL
    TagNameEnd = 128,    // ends a tag name: whitespace, '/', '>'
    AttrNameEnd = 256,   // ends an attribute name: whitespace, '/', '>', '='
    UnquotedEnd = 512,   // ends an unquoted attribute value: whitespace, '>'
    SpaceOrSlash = 1024, // between attributes: whitespace, '/'
};

inline constexpr std::array<std::uint16_t, 256> ByteClasses = [] {
    std::array<std::uint16_t, 256> table{};
    for (const unsigned char c : {' ', '\t', '\n', '\r', '\f'})
        table[c] |= HtmlSpace | TextRunEnd | TagNameEnd | AttrNameEnd | UnquotedEnd | SpaceOrSlash;
    for (unsigned char c = 'a'; c <= 'z'; ++c) {
        table[c] |= AsciiAlpha | LabelByte;
        table[c - 'a' + 'A'] |= AsciiAlpha | AsciiUpper | LabelByte;
    }
    for (unsigned char c = '0'; c <= '9'; ++c)
        table[c] |= AsciiDigit | AsciiHexDigit | LabelByte;
    for (unsigned char c = 'a'; c <= 'f'; ++c)
        table[c] |= AsciiHexDigit, table[c - 'a' + 'A'] |= AsciiHexDigit;
    for (const unsigned char c : {'.', '_', ':', '-'})
        table[c] |= LabelByte;
    table['&'] |= TextRunEnd;
    table['\0'] |= TextRunEnd;
    table['/'] |= TagNameEnd | AttrNameEnd | SpaceOrSlash;
    table['>'] |= TagNameEnd | AttrNameEnd | UnquotedEnd;
    table['='] |= AttrNameEnd;
    return table;
}();

inline bool hasClass(char c, std::uint16_t classes)
{
    return (ByteClasses[static_cast<unsigned char>(c)] & classes) != 0;
}

inline bool isHtmlSpace(char c)
{
    return hasClass(c, HtmlSpace);
}

inline bool isAsciiAlpha(char c)
{
    return hasClass(c, AsciiAlpha);
}

inline bool isAsciiDigit(char c)
{
    return hasClass(c, AsciiDigit);
}

inline bool isAsciiHexDigit(char c)
{
    return hasClass(c, AsciiHexDigit);
}

inline bool isAsciiAlphanumeric(char c)
{
    return hasClass(c, AsciiAlpha | AsciiDigit);
}

// ---- ASCII case folding: only A to Z fold, whatever the locale, as HTML's names and charset
// labels are compared.

inline char toAsciiLower(char c)
{
    return hasClass(c, AsciiUpper) ? static_cast<char>(c | 0x20) : c;
}

// Whether c is the letter lower (a lower-case letter) in either case: c | 0x20 equals a
// lower-case letter exactly for that letter and its capital.
inline bool isLetter(char c, char lower)
{
    return (static_cast<unsigned char>(c) | 0x20) == static_cast<unsigned char>(lower);
}

// Whether written is lower in any case (lower being in lower case): tag and attribute names.
inline bool equalsIgnoringAsciiCase(std::string_view written, std::string_view lower)
{
    if (written.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < lower.size(); ++i)
        if (toAsciiLower(written[i]) != lower[i])
            return false;
    return true;
}

std::string asciiLowercase(std::string_view text);

// text without the HTML whitespace at either end.
std::string_view trimHtmlSpace(std::string_view text);

// ---- Words of eight bytes.

inline constexpr std::uint64_t Ones = 0x0101010101010101ULL;
inline constexpr std::uint64_t Lows = 0x7f7f7f7f7f7f7f7fULL;
inline constexpr std::uint64_t HighBits = 0x8080808080808080ULL;

// Eight bytes from data with the first byte lowest, whatever the machine's byte order.
inline std::uint64_t wordAt(const char* data)
{
    std::uint64_t word;
    std::memcpy(&word, data, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

// The top bit of each byte of the word that is 0, and no other bit: exact, so that a mark can be
// shifted onto its neighbour's byte.
inline std::uint64_t zeroBytes(std::uint64_t word)
{
    return ~(((word & Lows) + Lows) | word | Lows);
}

// The top bit of each byte of the word that equals c, and no other bit.
inline std::uint64_t bytesEqual(std::uint64_t word, char c)
{
    return zeroBytes(word ^ (Ones * static_cast<unsigned char>(c)));
}

// The cheaper test for a 0 byte, one instruction shorter: the lowest byte marked is the first 0
// exactly, but marks above it may be false (a 0x01 byte after a 0). For "is there one, and where
// is the first".
inline std::uint64_t firstZeroBytes(std::uint64_t word)
{
    return (word - Ones) & ~word & HighBits;
}

// Index of the first marked byte of a nonzero mask.
inline std::size_t firstMarked(std::uint64_t mask)
{
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

// ---- Scans, each with its scalar twin below.

// The first c in text at or after from, or text.size(). Most runs a tokenizer looks through are
// short (a date, a title, the indentation between lines): words find their end before a call
// to memchr would have started; memchr takes what is left past 64 bytes. Inline, as are the
// other kernels called once per token or field: the call would cost as much as a short run.
inline std::size_t findByteNear(std::string_view text, std::size_t from, char c)
{
    const std::uint64_t pattern = Ones * static_cast<unsigned char>(c);
    const std::size_t near = std::min(text.size(), from + 64);
    for (; near - from >= 8; from += 8)
        if (const std::uint64_t zeros = firstZeroBytes(wordAt(text.data() + from) ^ pattern))
            return from + firstMarked(zeros);
    for (; from < near; ++from)
        if (text[from] == c)
            return from;
    if (from == text.size())
        return from;
    const void* found = std::memchr(text.data() + from, c, text.size() - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
}

// Whether text holds one of the four bytes, in one pass that tests each step's bytes for all four
// at once: SSE2 sixteen bytes a step where the machine has it (a text of sixteen bytes or more
// ends with its last sixteen, overlapping the step before), words otherwise.
inline bool containsAnyOf(std::string_view text, char a, char b, char c, char d)
{
    const char* at = text.data();
    const char* const end = at + text.size();
#if defined(__SSE2__)
    const auto anyAt = [&](const char* p) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto is = [&](char x) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(x)); };
        return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(is(a), is(b)), _mm_or_si128(is(c), is(d)))) != 0;
    };
    if (text.size() >= 16) {
        for (; end - at > 16; at += 16)
            if (anyAt(at))
                return true;
        return anyAt(end - 16);
    }
#endif
    const auto has = [](std::uint64_t word, char x) {
        return firstZeroBytes(word ^ (Ones * static_cast<unsigned char>(x)));
    };
    for (; end - at >= 8; at += 8) {
        const std::uint64_t word = wordAt(at);
        if (has(word, a) | has(word, b) | has(word, c) | has(word, d))
            return true;
    }
    for (; at < end; ++at)
        if (*at == a || *at == b || *at == c || *at == d)
            return true;
    return false;
}

// The length of the run of ASCII bytes at the start of text.
std::size_t asciiPrefixLength(std::string_view text);

// ---- UTF-8.

// How far the bytes at text[i] go as a well-formed UTF-8 sequence: the length its lead byte
// calls for (0 when the byte leads none) and how many of the bytes there, the lead included, fit
// it. Overlong forms, surrogates and code points past U+10FFFF fit no sequence, as the second
// byte's range for each lead rules them out.
struct Utf8Prefix {
    std::size_t wanted = 0;
    std::size_t matched = 0;
};
Utf8Prefix utf8PrefixAt(std::string_view text, std::size_t i);

// The length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes there are not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);

// Where the first byte that is not well-formed UTF-8 is, or npos. ASCII, the bulk of every
// export, is passed over many bytes at a time.
std::size_t firstInvalidUtf8(std::string_view text);

// U+FFFD, which stands for what is not a character, and its UTF-8.
inline constexpr char32_t ReplacementCharacter = 0xFFFD;
inline constexpr std::string_view ReplacementUtf8 = "\xEF\xBF\xBD";

// Appends the code point as UTF-8.
void appendUtf8(std::string& out, char32_t c);

// The 32 places, 0x80 to 0x9F, where Windows-1252 differs from Latin-1; the five it leaves
// undefined stay C1 controls, as browsers keep them. Browsers also read &#128; to &#159; so.
inline constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The code point a Windows-1252 byte stands for.
inline char32_t windows1252CodePoint(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : byte;
}

// ---- Numbers.

// The number eight ASCII digits at p write, or none when they are not all digits: a word at a
// time, as the dates of every bookmark are ten digits.
inline std::optional<std::uint32_t> eightDigits(const char* p)
{
    constexpr std::uint64_t Zeros = 0x3030303030303030ULL;
    constexpr std::uint64_t HighNibbles = 0xF0F0F0F0F0F0F0F0ULL;
    std::uint64_t word = wordAt(p);
    // Each byte 0x30 to 0x39: its high nibble 3, and its low one no more than 9, so that adding 6
    // leaves the high nibble as it was.
    if ((word & HighNibbles) != Zeros || ((word + 0x0606060606060606ULL) & HighNibbles) != Zeros)
        return std::nullopt;
    word -= Zeros; // the first digit in the lowest byte
    word = ((word * 10) + (word >> 8)) & 0x00FF00FF00FF00FFULL;
    word = ((word * 100) + (word >> 16)) & 0x0000FFFF0000FFFFULL;
    return static_cast<std::uint32_t>((word * 10000) + (word >> 32));
}

// The plain twins: what each fast kernel gives, a byte at a time.
namespace scalar {
std::size_t findByteNear(std::string_view text, std::size_t from, char c);
bool containsAnyOf(std::string_view text, char a, char b, char c, char d);
std::size_t asciiPrefixLength(std::string_view text);
std::size_t firstInvalidUtf8(std::string_view text);
std::optional<std::uint32_t> eightDigits(const char* p);
} // namespace scalar

} // namespace byteKernels
