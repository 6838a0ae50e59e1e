#include "DocumentParts.h"

#include "HtmlTagScanner.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t NoPosition = std::string_view::npos;
// How many of the lists open where a part starts it opens again, at most.
constexpr std::size_t MaxReopened = 64;
// How far a cut in a long text looks on for a space to cut after.
constexpr std::size_t SpaceSearch = 4096;

bool isOneOf(const std::string& name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isHeading(const std::string& name)
{
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

// Tags that start a block of their own in the view.
bool startsBlock(const std::string& name)
{
    return isHeading(name) ||
           isOneOf(name, {"dt",  "dd",      "li",    "p",       "hr",     "br",   "div",
                          "tr",  "dl",      "ul",    "ol",      "dir",    "menu", "blockquote",
                          "pre", "listing", "table", "address", "center", "form"});
}

// Elements that indent or keep what follows: a part that starts inside one opens it again.
bool isContainer(const std::string& name)
{
    return isOneOf(name, {"dl", "ul", "ol", "dir", "menu", "blockquote", "pre", "listing"});
}

bool isPreformatted(const std::string& name)
{
    return name == "pre" || name == "listing";
}

// Where a text with no tag in reach may be cut, at or after position: after a space or a line end
// close by, otherwise before the character and the reference that position falls in.
// The text starts at textBegin.
std::size_t cutInText(std::string_view html, std::size_t textBegin, std::size_t at)
{
    const std::size_t space = html.substr(at, SpaceSearch).find_first_of(" \n");
    if (space != NoPosition)
        return at + space + 1;
    const std::size_t ampersand = html.substr(0, at).rfind('&');
    if (ampersand != NoPosition && ampersand >= textBegin && at - ampersand < 32 &&
        html.substr(ampersand, at - ampersand).find_first_of("; ") == NoPosition)
        at = ampersand;
    // Back to the first byte of the character: at most three bytes, in a text that is UTF-8.
    for (int back = 0; back < 3 && at > textBegin && (static_cast<unsigned char>(html[at]) & 0xC0) == 0x80;
         ++back)
        --at;
    return at;
}

class Splitter
{
public:
    Splitter(std::string_view html, const DocumentParts::Limits& limits) : html_(html), limits_(limits) {}

    std::vector<DocumentPart> run()
    {
        HtmlTagScanner scanner(html_);
        HtmlTag tag;
        std::size_t from = 0;
        while (scanner.next(from, tag)) {
            cutText(from, tag.begin);
            if (tag.closing || tag.name.empty())
                closeTag(tag);
            else
                openTag(tag);
            from = std::max(tag.end, tag.begin + 1);
        }
        cutText(from, html_.size());
        current_.end = html_.size();
        parts_.push_back(current_);
        return std::move(parts_);
    }

private:
    void openTag(const HtmlTag& tag)
    {
        if (startsBlock(tag.name)) {
            // A heading stays with the bookmark or the paragraph that holds it.
            const bool mayEnd = tableDepth_ == 0 && preformatted_ == 0 && !isHeading(tag.name);
            if (isFull(tag.begin, mayEnd ? 1 : 2))
                cut(tag.begin);
            ++blocks_;
        } else if (tag.begin - current_.begin >= 2 * limits_.partBytes) {
            cut(tag.begin); // a long run of tags inside one block
        }
        if (tag.name == "table")
            ++tableDepth_;
        if (isContainer(tag.name)) {
            open_.push_back(tag.name);
            if (isPreformatted(tag.name))
                ++preformatted_;
        }
    }

    void closeTag(const HtmlTag& tag)
    {
        if (tag.name == "table" && tableDepth_ > 0)
            --tableDepth_;
        if (!isContainer(tag.name))
            return;
        const auto match = std::find(open_.rbegin(), open_.rend(), tag.name);
        if (match == open_.rend())
            return;
        for (auto closed = open_.rbegin(); closed != match + 1; ++closed)
            if (isPreformatted(*closed))
                --preformatted_;
        open_.erase(std::next(match).base(), open_.end());
    }

    // A long text, from textBegin to textEnd, that takes a part past twice its bytes is cut inside,
    // as often as it needs.
    void cutText(std::size_t textBegin, std::size_t textEnd)
    {
        if (textEnd - textBegin <= limits_.partBytes)
            return;
        while (textEnd - current_.begin > 2 * limits_.partBytes) {
            const std::size_t at =
                cutInText(html_, textBegin, std::max(textBegin, current_.begin + limits_.partBytes));
            if (at <= current_.begin || at >= textEnd)
                return;
            cut(at);
        }
    }

    // Whether the part has reached times its limits by position at.
    bool isFull(std::size_t at, std::size_t times) const
    {
        return blocks_ >= times * limits_.partBlocks || at - current_.begin >= times * limits_.partBytes;
    }

    void cut(std::size_t at)
    {
        if (at <= current_.begin)
            return;
        current_.end = at;
        parts_.push_back(current_);
        current_ = DocumentPart{at, at, {}};
        // The innermost lists only, of a text nested deeper than any view indents.
        const std::size_t first = open_.size() > MaxReopened ? open_.size() - MaxReopened : 0;
        for (std::size_t k = first; k < open_.size(); ++k)
            current_.opening += "<" + open_[k] + ">";
        blocks_ = 0;
    }

    std::string_view html_;
    DocumentParts::Limits limits_;
    std::vector<DocumentPart> parts_;
    DocumentPart current_;
    std::vector<std::string> open_;
    std::size_t blocks_ = 0;
    std::size_t tableDepth_ = 0;
    std::size_t preformatted_ = 0;
};

// Whether the text is within the limits of a text shown whole. Only the text between tags counts
// towards its bytes: the icons of a browser's export, kept in attributes, cost the view nothing.
bool isShownWhole(std::string_view html, const DocumentParts::Limits& limits)
{
    HtmlTagScanner scanner(html);
    HtmlTag tag;
    std::size_t blocks = 0;
    std::size_t textBytes = 0;
    for (std::size_t from = 0;; from = std::max(tag.end, tag.begin + 1)) {
        if (blocks > limits.wholeBlocks || textBytes > limits.wholeBytes)
            return false;
        if (!scanner.next(from, tag))
            return textBytes + (html.size() - from) <= limits.wholeBytes;
        textBytes += tag.begin - from;
        if (!tag.closing && startsBlock(tag.name))
            ++blocks;
    }
}

} // namespace

std::vector<DocumentPart> DocumentParts::split(std::string_view html, const Limits& limits)
{
    if (isShownWhole(html, limits))
        return {DocumentPart{0, html.size(), {}}};
    return Splitter(html, limits).run();
}

namespace {

// Whether the value at position is that of a NAME or ID attribute: the name, spaces, '=',
// spaces and an optional quote come just before it, and the value ends right after it.
bool isAnchorValue(std::string_view html, std::size_t at, std::size_t length)
{
    std::size_t before = at;
    char quote = 0;
    if (before > 0 && (html[before - 1] == '"' || html[before - 1] == '\''))
        quote = html[--before];
    const std::size_t after = at + length;
    const bool ends = quote ? after < html.size() && html[after] == quote
                            : after == html.size() || std::strchr(" \t\r\n>", html[after]) != nullptr;
    if (!ends)
        return false;
    while (before > 0 && std::strchr(" \t\r\n", html[before - 1]))
        --before;
    if (before == 0 || html[--before] != '=')
        return false;
    while (before > 0 && std::strchr(" \t\r\n", html[before - 1]))
        --before;
    for (std::string_view attribute : {"name", "id"}) {
        if (before < attribute.size() + 1)
            continue;
        const std::size_t start = before - attribute.size();
        if (HtmlTagScanner::lowered(html.substr(start, attribute.size())) == attribute &&
            std::strchr(" \t\r\n", html[start - 1]))
            return true;
    }
    return false;
}

} // namespace

std::optional<std::size_t> DocumentParts::partOfAnchor(std::string_view html,
                                                       const std::vector<DocumentPart>& parts,
                                                       std::string_view name)
{
    if (name.empty() || parts.empty())
        return std::nullopt;
    for (std::size_t at = html.find(name); at != NoPosition; at = html.find(name, at + 1)) {
        if (!isAnchorValue(html, at, name.size()))
            continue;
        const auto part =
            std::upper_bound(parts.begin(), parts.end(), at,
                             [](std::size_t position, const DocumentPart& p) { return position < p.begin; });
        return std::size_t(part - parts.begin()) - 1;
    }
    return std::nullopt;
}

std::string DocumentParts::textOf(std::string_view html, const DocumentPart& part)
{
    std::string text = part.opening;
    text += html.substr(part.begin, part.end - part.begin);
    return text;
}
