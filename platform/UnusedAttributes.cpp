#include "UnusedAttributes.h"

#include "HtmlTagScanner.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr std::size_t NoPosition = std::string_view::npos;

// None of these is an attribute Qt's HTML import knows.
constexpr std::array<std::string_view, 11> Unused = {"add_date",
                                                     "last_modified",
                                                     "last_visit",
                                                     "icon",
                                                     "icon_uri",
                                                     "last_charset",
                                                     "shortcuturl",
                                                     "tags",
                                                     "feedurl",
                                                     "personal_toolbar_folder",
                                                     "unfiled_bookmarks_folder"};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r'; // as HtmlTagScanner reads values
}

bool isUnused(std::string_view name)
{
    if (name.size() > 24)
        return false;
    const std::string lowered = HtmlTagScanner::lowered(name);
    return std::find(Unused.begin(), Unused.end(), lowered) != Unused.end();
}

// Whether an attribute that ends at position may be left out of a tag that ends at end: not when
// an '=' follows it, which would then give the attribute before it a value.
bool leavesOut(std::string_view html, std::size_t at, std::size_t end)
{
    while (at < end && isSpace(html[at]))
        ++at;
    return at == end || html[at] != '=';
}

// An attribute of a tag: its name, and where its value (if any) ends.
struct Attribute {
    std::size_t name = 0;
    std::size_t nameEnd = 0;
    std::size_t end = 0;
};

// Where the value of an attribute begins, after its '=' and spaces; end when it has none.
std::size_t valueAfter(std::string_view html, std::size_t nameEnd, std::size_t end)
{
    std::size_t equals = nameEnd;
    while (equals < end && isSpace(html[equals]))
        ++equals;
    if (equals == end || html[equals] != '=')
        return end;
    std::size_t value = equals + 1;
    while (value < end && isSpace(html[value]))
        ++value;
    return value;
}

// The attribute after the spaces at position, in a tag whose '>' is at end. Nothing when only
// spaces are left, or when the attribute could be read otherwise: an '=' with no name, a bare
// value after a space (it may be the next attribute), a quote or an '=' in a bare value (it may
// pair with a quote further on). Leaving anything out after such a place could change where the
// tag ends, so the rest of it stays as it is.
std::optional<Attribute> readAttribute(std::string_view html, std::size_t at, std::size_t end)
{
    while (at < end && isSpace(html[at]))
        ++at;
    if (at == end || html[at] == '=')
        return std::nullopt;
    Attribute attribute{at, at, at};
    while (attribute.nameEnd < end && !isSpace(html[attribute.nameEnd]) && html[attribute.nameEnd] != '=')
        ++attribute.nameEnd;
    attribute.end = attribute.nameEnd;
    const std::size_t value = valueAfter(html, attribute.nameEnd, end);
    if (value == end)
        return attribute;
    if (html[value] == '"' || html[value] == '\'') {
        const std::size_t close = html.find(html[value], value + 1);
        attribute.end = close == NoPosition || close >= end ? end : close + 1;
        return attribute;
    }
    if (isSpace(html[value - 1]))
        return std::nullopt;
    for (attribute.end = value; attribute.end < end && !isSpace(html[attribute.end]); ++attribute.end)
        if (html[attribute.end] == '"' || html[attribute.end] == '\'' || html[attribute.end] == '=')
            return std::nullopt;
    return attribute;
}

// Appends the tag to out, its attributes of no use left out.
void appendTag(std::string_view html, const HtmlTag& tag, std::string& out)
{
    out.append(html.substr(tag.begin, tag.nameEnd - tag.begin));
    const std::size_t end = tag.end - 1; // the '>'
    for (std::size_t at = tag.nameEnd; at < end;) {
        const std::optional<Attribute> attribute = readAttribute(html, at, end);
        const bool unused =
            attribute && isUnused(html.substr(attribute->name, attribute->nameEnd - attribute->name));
        if (!attribute || (unused && !leavesOut(html, attribute->end, end))) {
            out.append(html.substr(at, end - at));
            break;
        }
        if (!unused)
            out.append(html.substr(at, attribute->end - at));
        else if (attribute->end < end && !isSpace(html[attribute->end]))
            out.append(html.substr(at, attribute->name - at)); // what follows keeps a space before it
        at = attribute->end;
    }
    out += '>';
}

bool isBookmarkOrFolder(const HtmlTag& tag)
{
    return !tag.closing && (tag.name == "a" || tag.name == "h3");
}

} // namespace

std::string UnusedAttributes::removedFrom(std::string_view html)
{
    std::string out;
    out.reserve(html.size());
    HtmlTagScanner scanner(html);
    HtmlTag tag;
    std::size_t copied = 0; // what comes before is in out
    for (std::size_t from = 0; scanner.next(from, tag); from = std::max(tag.end, tag.begin + 1)) {
        if (!isBookmarkOrFolder(tag) || html[tag.end - 1] != '>')
            continue;
        out.append(html.substr(copied, tag.begin - copied));
        appendTag(html, tag, out);
        copied = tag.end;
    }
    out.append(html.substr(copied));
    return out;
}
