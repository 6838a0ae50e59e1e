#include "HtmlText.h"

#include "ByteKernels.h"
#include "HtmlEntities.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

using namespace byteKernels;

constexpr char32_t Replacement = ReplacementCharacter;

char32_t numericReferenceValue(std::uint32_t value)
{
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return Replacement;
    // What browsers make of &#128; to &#159;: the Windows-1252 characters old pages meant by them.
    if (value <= 0xFF)
        return windows1252CodePoint(static_cast<unsigned char>(value));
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
    while (end < raw.size() && end - pos < 32 && isAsciiAlphanumeric(raw[end]))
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
        const bool continues = after < raw.size() && (isAsciiAlphanumeric(raw[after]) || raw[after] == '=');
        if (!inAttribute || !continues) {
            appendUtf8(out, entity->codePoint);
            return after;
        }
    }
    out += '&';
    return amp + 1;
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
    const char* at = raw.data();
    const char* const end = at + raw.size();
    std::uint64_t lastSpace = 0; // the high bit: the byte before the word was a space
    for (; end - at >= 8; at += 8) {
        const std::uint64_t word = wordAt(at);
        const std::uint64_t spaces = bytesEqual(word, ' ');
        const std::uint64_t special = bytesEqual(word, '&') | zeroBytes(word & (Ones * 0xE0));
        if (special | (spaces & ((spaces << 8) | lastSpace)))
            return false;
        lastSpace = spaces >> 56;
    }
    bool space = lastSpace != 0;
    for (; at < end; ++at) {
        const char c = *at;
        if (c == ' ' ? space : hasClass(c, TextRunEnd))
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
            while (end < raw.size() && !hasClass(raw[end], TextRunEnd))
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
