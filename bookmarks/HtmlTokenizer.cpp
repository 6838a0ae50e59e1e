#include "HtmlTokenizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

// Character classes, one table lookup per byte as in pugixml's parser.
enum CharClass : std::uint8_t {
    Space = 1,         // HTML whitespace
    TagNameEnd = 2,    // ends a tag name: whitespace, '/', '>'
    AttrNameEnd = 4,   // ends an attribute name: whitespace, '/', '>', '='
    UnquotedEnd = 8,   // ends an unquoted value: whitespace, '>'
    SpaceOrSlash = 16, // between attributes: whitespace, '/'
};

constexpr std::array<std::uint8_t, 256> CharClasses = [] {
    std::array<std::uint8_t, 256> table{};
    for (const unsigned char c : {' ', '\t', '\n', '\r', '\f'})
        table[c] = Space | TagNameEnd | AttrNameEnd | UnquotedEnd | SpaceOrSlash;
    table['/'] = TagNameEnd | AttrNameEnd | SpaceOrSlash;
    table['>'] = TagNameEnd | AttrNameEnd | UnquotedEnd;
    table['='] = AttrNameEnd;
    return table;
}();

bool is(char c, CharClass charClass)
{
    return (CharClasses[static_cast<unsigned char>(c)] & charClass) != 0;
}

bool isAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char toAsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The tag a name stands for, in any case: a switch rather than a table search, as every tag of
// the file comes through here.
HtmlTag knownTag(std::string_view name)
{
    if (name.empty() || name.size() > 2)
        return HtmlTag::Other;
    const char first = toAsciiLower(name[0]);
    if (name.size() == 1)
        return first == 'a' ? HtmlTag::A : HtmlTag::Other;
    const char second = toAsciiLower(name[1]);
    switch (first) {
    case 'd':
        return second == 'd'   ? HtmlTag::Dd
               : second == 'l' ? HtmlTag::Dl
               : second == 't' ? HtmlTag::Dt
                               : HtmlTag::Other;
    case 'h':
        if (second >= '1' && second <= '6')
            return static_cast<HtmlTag>(static_cast<int>(HtmlTag::H1) + (second - '1'));
        return second == 'r' ? HtmlTag::Hr : HtmlTag::Other;
    default:
        return HtmlTag::Other;
    }
}

// The name of the attributes every bookmark of an export has, when text starts with one and its
// '=': a few compares in place of a loop over the name's letters.
std::string_view commonAttributeName(std::string_view text)
{
    static constexpr std::string_view Names[] = {"HREF", "ADD_DATE", "LAST_MODIFIED", "ICON"};
    for (const std::string_view name : Names)
        if (text.size() > name.size() && text[0] == name[0] && text[name.size()] == '=' &&
            text.starts_with(name))
            return name;
    return {};
}

// Elements whose content is text up to their own end tag, never markup: a bookmark written
// inside a <script> or a <title> is no bookmark. <plaintext> runs to the end of the file.
constexpr std::string_view RawTextElements[] = {"script",   "style", "xmp",      "iframe",   "noembed",
                                                "noframes", "title", "textarea", "plaintext"};

} // namespace

bool HtmlTokenizer::next(HtmlToken& token)
{
    while (pos_ < text_.size()) {
        if (!rawTextEnd_.empty()) {
            skipRawText();
            continue;
        }
        if (text_[pos_] != '<' || !startsMarkup(pos_)) {
            const std::size_t end = textEnd(pos_ + 1);
            token.kind = HtmlToken::Kind::Text;
            token.text = text_.substr(pos_, end - pos_);
            pos_ = end;
            return true;
        }
        if (readMarkup(token))
            return true;
    }
    return false;
}

// A token that ends before the piece does is whole: every choice that made it looked only at
// bytes up to its end, and at most two bytes after it, all inside the piece. Anything that ran
// into the piece's end is read again, from where it started, once more text has come.
bool HtmlTokenizer::nextWhole(HtmlToken& token)
{
    const std::size_t start = pos_;
    const std::string_view rawTextEnd = rawTextEnd_;
    if (next(token) && pos_ < text_.size())
        return true;
    pos_ = start;
    rawTextEnd_ = rawTextEnd;
    return false;
}

// The indentation is a text token up to the '<' of the tag, which is the tag <DT> with no
// attributes, as the general states read them.
bool HtmlTokenizer::skipCommonEntryStart(bool whole)
{
    if (!rawTextEnd_.empty())
        return false;
    const std::size_t size = text_.size();
    std::size_t pos = pos_;
    while (pos < size &&
           (text_[pos] == ' ' || text_[pos] == '\n' || text_[pos] == '\r' || text_[pos] == '\t'))
        ++pos;
    if (size - pos < 4 || text_.compare(pos, 4, "<DT>") != 0 || (whole && pos + 4 >= size))
        return false;
    pos_ = pos + 4;
    return true;
}

// Every choice below is one the general states make the same way for such a tag: the name "A",
// attribute names of letters and '_' ending at '=', values in double quotes. Anything else gives
// up, and the tag is read again from its '<'.
bool HtmlTokenizer::nextCommonLink(HtmlToken& token, bool whole)
{
    const std::size_t size = text_.size();
    const char* const text = text_.data();
    std::size_t pos = pos_;
    if (!rawTextEnd_.empty() || size - pos < 3 || text[pos] != '<' || text[pos + 1] != 'A' ||
        text[pos + 2] != ' ')
        return false;
    token.attributes.clear();
    pos += 2;
    while (pos < size && text[pos] == ' ') {
        const std::size_t nameStart = ++pos;
        pos += commonAttributeName(text_.substr(pos)).size();
        if (pos == nameStart)
            while (pos < size && ((text[pos] >= 'A' && text[pos] <= 'Z') || text[pos] == '_'))
                ++pos;
        if (pos == nameStart || size - pos < 2 || text[pos] != '=' || text[pos + 1] != '"')
            return false;
        const std::string_view name(text + nameStart, pos - nameStart);
        const bool favicon = name == "ICON" || name == "ICON_URI";
        // Favicons are hundreds of bytes of base64 and URLs tens: straight to memchr. The dates
        // are short enough for find's words.
        std::size_t close = size;
        if (favicon || name == "HREF") {
            const void* quote = std::memchr(text + pos + 2, '"', size - pos - 2);
            close = quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - text) : size;
        } else {
            close = find('"', pos + 2);
        }
        if (close == size)
            return false;
        if (!favicon)
            token.attributes.push_back({name, std::string_view(text + pos + 2, close - pos - 2)});
        pos = close + 1;
    }
    // One byte at least after the '>' for a whole token, as nextWhole asks.
    if (pos >= size || text[pos] != '>' || (whole && pos + 1 >= size))
        return false;
    token.kind = HtmlToken::Kind::StartTag;
    token.tag = HtmlTag::A;
    token.text = {};
    pos_ = pos + 1;
    return true;
}

// A text token runs to the first '<' that starts markup: with no '<' before the end tag, the text
// and the tag split there as they would token by token.
bool HtmlTokenizer::nextCommonLinkText(std::string_view& text, bool whole)
{
    if (pos_ >= text_.size() || text_[pos_] == '<')
        return false;
    const std::size_t lt = find('<', pos_ + 1);
    if (text_.size() - lt < 4 || text_.compare(lt, 4, "</A>") != 0 || (whole && lt + 4 >= text_.size()))
        return false;
    text = text_.substr(pos_, lt - pos_);
    pos_ = lt + 4;
    return true;
}

// The first c at or after from, or the end of the text. Most runs are short (a date, a title,
// the indentation between two lines): eight bytes at a time, a word's bytes compared at once,
// find their end before a call to memchr would have started; memchr takes the long ones.
std::size_t HtmlTokenizer::find(char c, std::size_t from) const
{
    static_assert(std::endian::native == std::endian::little, "the first byte is the word's lowest");
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
    const std::uint64_t pattern = Ones * static_cast<unsigned char>(c);
    const std::size_t near = std::min(text_.size(), from + 64);
    for (; near - from >= 8; from += 8) {
        std::uint64_t word;
        std::memcpy(&word, text_.data() + from, 8);
        word ^= pattern; // a byte equal to c is now 0
        // The lowest byte flagged is the first 0 exactly; flags above it may be false.
        if (const std::uint64_t zeros = (word - Ones) & ~word & HighBits)
            return from + static_cast<std::size_t>(__builtin_ctzll(zeros)) / 8;
    }
    for (; from < near; ++from)
        if (text_[from] == c)
            return from;
    if (from == text_.size())
        return from;
    const void* found = std::memchr(text_.data() + from, c, text_.size() - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data()) : text_.size();
}

// The first '<' at or after from that starts markup; a '<' before a space or a digit is text.
std::size_t HtmlTokenizer::textEnd(std::size_t from) const
{
    while (from < text_.size()) {
        const std::size_t at = find('<', from);
        if (at == text_.size())
            return text_.size();
        if (startsMarkup(at))
            return at;
        from = at + 1;
    }
    return text_.size();
}

bool HtmlTokenizer::startsMarkup(std::size_t lt) const
{
    if (lt + 1 >= text_.size())
        return false;
    const char c = text_[lt + 1];
    if (c == '/')
        return lt + 2 < text_.size();
    return isAsciiAlpha(c) || c == '!' || c == '?';
}

// At a '<' that starts markup: a tag gives a token; a comment, a DOCTYPE, "</>" or a tag cut
// off by the end of the text give none.
bool HtmlTokenizer::readMarkup(HtmlToken& token)
{
    const char c = text_[pos_ + 1];
    if (isAsciiAlpha(c)) {
        pos_ += 1;
        return readTag(token, HtmlToken::Kind::StartTag);
    }
    if (c == '/') {
        const char d = text_[pos_ + 2];
        if (isAsciiAlpha(d)) {
            pos_ += 2;
            return readTag(token, HtmlToken::Kind::EndTag);
        }
        if (d == '>') {
            pos_ += 3;
            return false;
        }
        pos_ += 2;
        skipBogusComment();
        return false;
    }
    if (c == '!' && text_.substr(pos_ + 2, 2) == "--") {
        pos_ += 4;
        skipComment();
        return false;
    }
    pos_ += 2;
    skipBogusComment();
    return false;
}

bool HtmlTokenizer::readTag(HtmlToken& token, HtmlToken::Kind kind)
{
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !is(text_[pos_], TagNameEnd))
        ++pos_;
    const std::string_view written = text_.substr(start, pos_ - start);

    token.kind = kind;
    token.text = {};
    token.attributes.clear();
    token.tag = knownTag(written);
    if (!readAttributes(token))
        return false;
    if (kind == HtmlToken::Kind::StartTag && token.tag == HtmlTag::Other)
        for (const std::string_view raw : RawTextElements)
            if (equalsIgnoringAsciiCase(written, raw))
                rawTextEnd_ = raw;
    return true;
}

// From after the tag name to after its '>'; false when the text ends first.
bool HtmlTokenizer::readAttributes(HtmlToken& token)
{
    // The position in a local, so that the loops keep it in a register while the attribute
    // list is written to.
    std::size_t pos = pos_;
    const std::size_t size = text_.size();
    const char* const text = text_.data();
    const auto skipWhile = [&](CharClass charClass) {
        while (pos < size && is(text[pos], charClass))
            ++pos;
    };
    const auto skipUntil = [&](CharClass charClass) {
        while (pos < size && !is(text[pos], charClass))
            ++pos;
    };
    for (;;) {
        skipWhile(SpaceOrSlash);
        if (pos >= size)
            break;
        if (text[pos] == '>') {
            pos_ = pos + 1;
            return true;
        }
        // An '=' first is part of the name, as in the attribute name state.
        const std::size_t nameStart = pos++;
        skipUntil(AttrNameEnd);
        // Filled in place: a copy of an attribute built field by field stalls the store buffer.
        HtmlAttribute& attribute = token.attributes.emplace_back();
        attribute.name = std::string_view(text + nameStart, pos - nameStart);
        skipWhile(Space);
        if (pos < size && text[pos] == '=') {
            ++pos;
            skipWhile(Space);
            if (pos >= size)
                break;
            const char quote = text[pos];
            if (quote == '"' || quote == '\'') {
                const std::size_t end = find(quote, pos + 1);
                if (end == size) {
                    pos = size;
                    break;
                }
                attribute.value = std::string_view(text + pos + 1, end - pos - 1);
                pos = end + 1;
            } else {
                const std::size_t valueStart = pos;
                skipUntil(UnquotedEnd);
                attribute.value = std::string_view(text + valueStart, pos - valueStart);
            }
        }
    }
    pos_ = size;
    return false;
}

// After "<!--": up to and past "-->" or "--!>"; "<!-->" and "<!--->" are whole comments. An
// unterminated comment runs to the end of the text, taking everything after it, as in a browser.
void HtmlTokenizer::skipComment()
{
    const std::string_view rest = text_.substr(pos_);
    if (rest.starts_with(">")) {
        pos_ += 1;
        return;
    }
    if (rest.starts_with("->")) {
        pos_ += 2;
        return;
    }
    for (std::size_t dashes = rest.find("--"); dashes != std::string_view::npos;
         dashes = rest.find("--", dashes + 1)) {
        if (rest.substr(dashes + 2, 1) == ">") {
            pos_ += dashes + 3;
            return;
        }
        if (rest.substr(dashes + 2, 2) == "!>") {
            pos_ += dashes + 4;
            return;
        }
    }
    pos_ = text_.size();
}

// <!DOCTYPE ...>, <?...>, </3...>: up to and past the next '>'.
void HtmlTokenizer::skipBogusComment()
{
    const std::size_t close = text_.find('>', pos_);
    pos_ = close == std::string_view::npos ? text_.size() : close + 1;
}

// Up to the '<' of the matching end tag, which is then read as a tag.
void HtmlTokenizer::skipRawText()
{
    const std::string_view name = rawTextEnd_;
    rawTextEnd_ = {};
    if (name == "plaintext") {
        pos_ = text_.size();
        return;
    }
    for (std::size_t lt = text_.find("</", pos_); lt != std::string_view::npos;
         lt = text_.find("</", lt + 1)) {
        const std::size_t after = lt + 2 + name.size();
        if (after <= text_.size() && equalsIgnoringAsciiCase(text_.substr(lt + 2, name.size()), name) &&
            (after == text_.size() || is(text_[after], TagNameEnd))) {
            pos_ = lt;
            return;
        }
    }
    pos_ = text_.size();
}
