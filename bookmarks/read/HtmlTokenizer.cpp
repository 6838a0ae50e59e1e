#include "HtmlTokenizer.h"

#include "ByteKernels.h"

#include <cstring>
#include <optional>

namespace {

using namespace byteKernels;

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

// Elements whose content is text up to their own end tag, never markup: a bookmark written
// inside a <script> or a <title> is no bookmark. <plaintext> runs to the end of the file.
constexpr std::string_view RawTextElements[] = {"script",   "style", "xmp",      "iframe",   "noembed",
                                                "noframes", "title", "textarea", "plaintext"};

} // namespace

bool HtmlTokenizer::next(HtmlToken& token)
{
    if (rawTextEnd_.empty())
        if (const std::optional<std::size_t> end = shortcut_.read(text_, pos_, token)) {
            pos_ = *end;
            return true;
        }
    return nextGeneral(token);
}

bool HtmlTokenizer::nextGeneral(HtmlToken& token)
{
    while (pos_ < text_.size()) {
        if (!rawTextEnd_.empty()) {
            skipRawText();
            continue;
        }
        if (text_[pos_] != '<' || !startsMarkup(pos_)) {
            const std::size_t end = textEnd(pos_ + 1);
            token.kind = HtmlToken::Kind::Text;
            token.tag = HtmlTag::Other;
            token.text = text_.substr(pos_, end - pos_);
            token.attributes.clear();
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

// The first c at or after from, or the end of the text.
std::size_t HtmlTokenizer::find(char c, std::size_t from) const
{
    return findByteNear(text_, from, c);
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
    while (pos_ < text_.size() && !hasClass(text_[pos_], TagNameEnd))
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
    const auto skipWhile = [&](ByteClass charClass) {
        while (pos < size && hasClass(text[pos], charClass))
            ++pos;
    };
    const auto skipUntil = [&](ByteClass charClass) {
        while (pos < size && !hasClass(text[pos], charClass))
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
        // Filled in place, rather than built and copied field by field.
        HtmlAttribute& attribute = token.attributes.emplace_back();
        attribute.name = std::string_view(text + nameStart, pos - nameStart);
        const bool dropped = options_.skipFavicons && isFaviconAttribute(attribute.name);
        skipWhile(HtmlSpace);
        if (pos < size && text[pos] == '=') {
            ++pos;
            skipWhile(HtmlSpace);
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
        if (dropped)
            token.attributes.pop_back();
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
            (after == text_.size() || hasClass(text_[after], TagNameEnd))) {
            pos_ = lt;
            return;
        }
    }
    pos_ = text_.size();
}
