/*
 * Walks an HTML text from one '<' to the next and reports tags, comments and declarations as
 * offsets into it. next() offers each '<' to read(), which fills in the tag and relies on
 * endOfTag() to find its closing '>'. The scanner keeps no position, so passing a tag's end as the
 * next start goes through the text in order and skips raw text. It holds only a view: the text
 * must outlive it.
 */
#include "HtmlTagScanner.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr std::size_t NoPosition = std::string_view::npos;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameCharacter(char c)
{
    return isLetter(c) || (c >= '0' && c <= '9');
}

// Elements whose text holds no tags: it runs to their end tag.
bool isRawText(const std::string& name)
{
    const std::initializer_list<std::string_view> names = {"script", "style", "textarea", "title", "xmp"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The string sought must begin with '<' and be in lower case already, because the search stops
// only at '<' and lowers only the text.
std::size_t findCaseless(std::string_view text, std::string_view what, std::size_t from)
{
    for (std::size_t at = text.find('<', from); at != NoPosition; at = text.find('<', at + 1)) {
        if (text.size() - at >= what.size() && HtmlTagScanner::lowered(text.substr(at, what.size())) == what)
            return at;
    }
    return NoPosition;
}

} // namespace

std::string HtmlTagScanner::lowered(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

bool HtmlTagScanner::next(std::size_t from, HtmlTag& tag) const
{
    for (std::size_t at = html_.find('<', from); at != NoPosition; at = html_.find('<', at + 1)) {
        if (read(at, tag))
            return true;
    }
    return false;
}

bool HtmlTagScanner::read(std::size_t at, HtmlTag& tag) const
{
    // The tag is overwritten even when the read then fails, so its fields mean something only
    // after a true result.
    tag = HtmlTag{at, at, at, {}, false};
    if (html_.substr(at, 4) == "<!--") {
        const std::size_t close = html_.find("-->", at + 4);
        tag.end = close == NoPosition ? html_.size() : close + 3;
        tag.nameEnd = tag.end;
        return true;
    }
    std::size_t name = at + 1;
    if (name < html_.size() && (html_[name] == '!' || html_[name] == '?')) {
        tag.end = endOfTag(name);
        tag.nameEnd = tag.end;
        return true;
    }
    if (name < html_.size() && html_[name] == '/') {
        tag.closing = true;
        ++name;
    }
    if (name >= html_.size() || !isLetter(html_[name]))
        return false; // a '<' of the text
    std::size_t after = name;
    while (after < html_.size() && isNameCharacter(html_[after]))
        ++after;
    tag.name = lowered(html_.substr(name, after - name));
    tag.nameEnd = after;
    tag.end = endOfTag(after);
    if (!tag.closing && tag.name == "plaintext")
        tag.end = html_.size();
    else if (!tag.closing && isRawText(tag.name)) {
        // In "<title>a</TITLE >b" the search starts at 7 and finds the end tag at 8; endOfTag()
        // goes on from 15, just after the name, and gives 17, so the end tag is part of the span.
        const std::size_t close = findCaseless(html_, "</" + tag.name, tag.end);
        tag.end = close == NoPosition ? html_.size() : endOfTag(close + 2 + tag.name.size());
    }
    return true;
}

// Just after the '>' that ends a tag whose name ends at position; a quoted value may hold '>'.
std::size_t HtmlTagScanner::endOfTag(std::size_t at) const
{
    while (at < html_.size()) {
        const char c = html_[at];
        if (c == '>')
            return at + 1;
        ++at;
        // A quote counts only after '=' and optional blanks. An apostrophe anywhere else in the
        // tag is passed over and cannot hide the '>' that follows.
        if (c != '=')
            continue;
        while (at < html_.size() &&
               (html_[at] == ' ' || html_[at] == '\t' || html_[at] == '\n' || html_[at] == '\r'))
            ++at;
        if (at < html_.size() && (html_[at] == '"' || html_[at] == '\'')) {
            const std::size_t close = html_.find(html_[at], at + 1);
            at = close == NoPosition ? html_.size() : close + 1;
        }
    }
    return html_.size();
}
