#include "HtmlText.h"

#include "HtmlEntities.h"
#include "TextDecoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool isAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAsciiHexDigit(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Bytes that end a run of text copied as it is: whitespace, '&' and NUL.
constexpr std::array<bool, 256> EndsPlainText = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {' ', '\t', '\n', '\r', '\f', '&', '\0'})
        table[c] = true;
    return table;
}();

// What browsers make of &#128; to &#159;: the Windows-1252 characters old pages meant by them.
constexpr std::array<char32_t, 32> Windows1252Controls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t numericReferenceValue(std::uint32_t value)
{
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return Replacement;
    if (value >= 0x80 && value <= 0x9F)
        return Windows1252Controls[value - 0x80];
    return value;
}

// Decodes the reference starting at raw[amp] == '&' into out; returns the position after it.
// Text that is no reference is appended as written.
std::size_t decodeReference(std::string_view raw, std::size_t amp, bool inAttribute, std::string& out)
{
    std::size_t pos = amp + 1;
    if (pos < raw.size() && raw[pos] == '#') {
        ++pos;
        const bool hex = pos < raw.size() && (raw[pos] == 'x' || raw[pos] == 'X');
        if (hex)
            ++pos;
        const std::size_t digits = pos;
        std::uint32_t value = 0;
        while (pos < raw.size() && (hex ? isAsciiHexDigit(raw[pos]) : isAsciiDigit(raw[pos]))) {
            const char c = raw[pos++];
            const std::uint32_t digit = isAsciiDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
            // Saturates: anything past U+10FFFF is the replacement character anyway.
            value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + digit;
        }
        if (pos == digits) {
            out.append(raw.substr(amp, pos - amp));
            return pos;
        }
        if (pos < raw.size() && raw[pos] == ';')
            ++pos;
        appendUtf8(out, numericReferenceValue(value));
        return pos;
    }

    std::size_t end = pos;
    while (end < raw.size() && end - pos < 32 && (isAsciiAlpha(raw[end]) || isAsciiDigit(raw[end])))
        ++end;
    const std::string_view name = raw.substr(pos, end - pos);
    if (end < raw.size() && raw[end] == ';') {
        if (const HtmlEntity* entity = findHtmlEntity(name)) {
            appendUtf8(out, entity->codePoint);
            return end + 1;
        }
    }
    if (const HtmlEntity* entity = findLegacyHtmlEntityPrefix(name)) {
        const std::size_t after = pos + entity->name.size();
        const bool continues =
            after < raw.size() && (isAsciiAlpha(raw[after]) || isAsciiDigit(raw[after]) || raw[after] == '=');
        if (!inAttribute || !continues) {
            appendUtf8(out, entity->codePoint);
            return after;
        }
    }
    out += '&';
    return amp + 1;
}

// The bytes of a word that are 0, each as its high bit: exact, with no false flag above a real
// one, as the test for a single pair of spaces below needs.
std::uint64_t zeroBytes(std::uint64_t word)
{
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((word & Low7) + Low7) | word | Low7);
}

} // namespace

// Words with single spaces between them and none at either end, no reference and no NUL: most
// titles, which are then copied in one piece. Eight bytes at a time: a title's spaces came one by
// one to a branch that could not guess them. Any control byte sends the text the long way, which
// takes every text.
bool isCollapsedPlainText(std::string_view raw)
{
    if (raw.empty() || raw.front() == ' ' || raw.back() == ' ')
        return false;
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    const char* at = raw.data();
    const char* const end = at + raw.size();
    std::uint64_t lastSpace = 0; // the high bit: the byte before the word was a space
    for (; end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        const std::uint64_t spaces = zeroBytes(word ^ (Ones * ' '));
        const std::uint64_t special = zeroBytes(word ^ (Ones * '&')) | zeroBytes(word & (Ones * 0xE0));
        if (special | (spaces & ((spaces << 8) | lastSpace)))
            return false;
        lastSpace = spaces >> 56;
    }
    bool space = lastSpace != 0;
    for (; at < end; ++at) {
        const char c = *at;
        if (c == ' ' ? space : EndsPlainText[static_cast<unsigned char>(c)])
            return false;
        space = c == ' ';
    }
    return true;
}

void appendAttributeValue(std::string& out, std::string_view raw)
{
    std::size_t pos = 0;
    while (pos < raw.size()) {
        // Two memchr passes beat one loop testing each byte for both: values are long URLs.
        const std::size_t special = std::min(raw.find('&', pos), raw.find('\0', pos));
        out.append(raw.substr(pos, special - pos)); // to the end when there is none
        if (special == std::string_view::npos)
            return;
        if (raw[special] == '&') {
            pos = decodeReference(raw, special, true, out);
        } else {
            appendUtf8(out, Replacement);
            pos = special + 1;
        }
    }
}

void CollapsedText::append(std::string_view raw)
{
    if (isCollapsedPlainText(raw)) {
        if (std::exchange(pendingSpace_, false))
            text_ += ' ';
        text_.append(raw);
        return;
    }
    std::size_t pos = 0;
    while (pos < raw.size()) {
        const char c = raw[pos];
        if (isHtmlSpace(c)) {
            pendingSpace_ = !text_.empty();
            ++pos;
        } else if (c == '&') {
            std::string decoded;
            pos = decodeReference(raw, pos, false, decoded);
            appendDecoded(decoded);
        } else if (c == '\0') {
            ++pos;
        } else {
            std::size_t end = pos + 1;
            while (end < raw.size() && !EndsPlainText[static_cast<unsigned char>(raw[end])])
                ++end;
            if (pendingSpace_) {
                text_ += ' ';
                pendingSpace_ = false;
            }
            text_.append(raw.substr(pos, end - pos));
            pos = end;
        }
    }
}

// A decoded reference may itself be whitespace (&#32;) or NUL (never: &#0; is U+FFFD).
void CollapsedText::appendDecoded(std::string_view decoded)
{
    for (const char c : decoded) {
        if (isHtmlSpace(c)) {
            pendingSpace_ = !text_.empty();
            continue;
        }
        if (pendingSpace_) {
            text_ += ' ';
            pendingSpace_ = false;
        }
        text_ += c;
    }
}

// A copy of exactly the text's size: the buffer is kept for the next text, so that a title
// costs one allocation rather than one per growth.
std::string CollapsedText::take()
{
    pendingSpace_ = false;
    std::string text(text_);
    text_.clear();
    return text;
}

void CollapsedText::clear()
{
    pendingSpace_ = false;
    text_.clear();
}
