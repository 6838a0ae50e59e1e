#include "ShellQuoting.h"

#include <optional>

// coreutils' quoting lives in gnulib, which Debian ships as source to copy, not as a library;
// these few rules of its shell-escape style are kept here instead.
namespace {

// What one character asks of the quoting.
struct CharacterNeeds {
    bool quoting = false;     // a shell would read it as something else unquoted, or it cannot be shown
    bool doubleQuote = false; // it reads the same inside double quotes (needed to prefer "it's")
};

// The length of the well-formed UTF-8 sequence of a printable character at the start of text.
std::optional<std::size_t> printableSequence(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    // C1 controls are no more printable than C0 ones.
    if (overlong || surrogate || c > 0x10FFFF || c < 0xA0)
        return std::nullopt;
    return length;
}

CharacterNeeds needsOf(char c, std::size_t at, std::string_view name, QuoteWhen when)
{
    switch (c) {
    case '{':
    case '}': // special only alone
        return {name.size() == 1, false};
    case '#':
    case '~': // special only first
        return {at == 0, false};
    case ' ':
    case '\'':
        return {true, true};
    case ':': // a colon would read as the end of the name in "NAME: message"
        return {when == QuoteWhen::WhenNeeded, true};
    case '!':
    case '"':
    case '$':
    case '&':
    case '(':
    case ')':
    case '*':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '[':
    case '\\':
    case '^':
    case '`':
    case '|':
        return {true, false};
    default:
        break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
        return {true, false};
    return {false, true};
}

void appendEscape(std::string& out, unsigned char byte)
{
    static constexpr std::string_view Letters = "abtnvfr"; // \a is 7 ... \r is 13
    out += '\\';
    if (byte >= 7 && byte <= 13) {
        out += Letters[byte - 7];
        return;
    }
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

// The name in single quotes, a quote written '\'' and what cannot be shown as $'...'.
std::string singleQuoted(std::string_view name)
{
    std::string out = "'";
    bool escaping = false;
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char byte = static_cast<unsigned char>(name[i]);
        std::size_t length = 1;
        bool shown = byte >= 0x20 && byte != 0x7F;
        if (byte >= 0x80) {
            const std::optional<std::size_t> sequence = printableSequence(name.substr(i));
            shown = sequence.has_value();
            length = sequence.value_or(1);
        }
        if (!shown) {
            if (!escaping)
                out += "'$'";
            escaping = true;
            appendEscape(out, byte);
        } else {
            if (escaping)
                out += "''";
            escaping = false;
            if (name[i] == '\'')
                out += "'\\''";
            else
                out.append(name.substr(i, length));
        }
        i += length;
    }
    out += '\'';
    return out;
}

} // namespace

std::string shellQuoted(std::string_view name, QuoteWhen when)
{
    bool quoting = when == QuoteWhen::Always || name.empty();
    bool singleQuote = false;
    bool doubleQuotable = true;
    for (std::size_t i = 0; i < name.size();) {
        std::size_t length = 1;
        CharacterNeeds needs;
        if (static_cast<unsigned char>(name[i]) >= 0x80) {
            const std::optional<std::size_t> sequence = printableSequence(name.substr(i));
            needs = sequence ? CharacterNeeds{false, true} : CharacterNeeds{true, false};
            length = sequence.value_or(1);
        } else {
            needs = needsOf(name[i], i, name, when);
        }
        quoting = quoting || needs.quoting;
        doubleQuotable = doubleQuotable && needs.doubleQuote;
        singleQuote = singleQuote || name[i] == '\'';
        i += length;
    }
    if (!quoting)
        return std::string(name);
    // "it's" reads better than 'it'\''s' and means the same.
    if (singleQuote && doubleQuotable)
        return '"' + std::string(name) + '"';
    return singleQuoted(name);
}
