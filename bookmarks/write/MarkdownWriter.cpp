#include "MarkdownWriter.h"

#include "BookmarkTreeCursor.h"
#include "OneLineText.h"

#include <algorithm>
#include <string_view>

namespace {

using Kind = BookmarkNode::Kind;

// Appends the text with each special character (isSpecial(text, i)) handled by handle(out, c);
// the runs between them go in whole, as most titles and URLs have no special character at all.
template <typename IsSpecial, typename Handle>
void appendWith(std::string& out, std::string_view text, IsSpecial isSpecial, Handle handle)
{
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isSpecial(text, i))
            continue;
        out.append(text.data() + run, i - run);
        handle(out, text[i]);
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAsciiAlphanumeric(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether the "&" at text[at] begins what CommonMark reads as a character reference: "&name;",
// "&#123;" or "&#x1F;". Any other "&", such as those between a URL's query parameters, is
// plain text and is written as it is.
bool startsCharacterReference(std::string_view text, std::size_t at)
{
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex)
            ++i;
        const std::size_t digits = i;
        while (i < text.size() && (hex ? isAsciiAlphanumeric(text[i]) : isAsciiDigit(text[i])))
            ++i;
        return i > digits && i < text.size() && text[i] == ';';
    }
    const std::size_t name = i;
    while (i < text.size() && isAsciiAlphanumeric(text[i]))
        ++i;
    return i > name && i < text.size() && text[i] == ';';
}

// Backslash-escapes what could start emphasis, code, a link, raw HTML, a character reference or
// a heading's closing sequence, and turns control characters into spaces so that the entry stays on its
// line. Any ASCII punctuation may be escaped, but escaping only these keeps the titles readable as
// plain text.
void appendText(std::string& out, std::string_view text)
{
    constexpr std::string_view Special = "\\`*_[]<>#~";
    appendWith(
        out, text,
        [Special](std::string_view all, std::size_t i) {
            const char c = all[i];
            return isControl(c) || Special.find(c) != std::string_view::npos ||
                   (c == '&' && startsCharacterReference(all, i));
        },
        [](std::string& to, char c) {
            if (isControl(c)) {
                to += ' ';
            } else {
                to += '\\';
                to += c;
            }
        });
}

bool needsAngleBrackets(std::string_view url)
{
    return std::any_of(url.begin(), url.end(), [](char c) {
        return c == ' ' || c == '(' || c == ')' || c == '<' || c == '>' || isControl(c);
    });
}

// A link destination that parses back to the URL. A plain destination may hold no spaces and
// only balanced parentheses, so such URLs go between < and >. An "&" that would read as a
// character reference is written as an entity rather than escaped with a backslash: cmark decodes
// references in a destination before it takes the backslashes away, so "\&copy;" would still
// become a copyright sign. Control characters,
// which a destination cannot hold, are percent-encoded as a browser would send them.
void appendDestination(std::string& out, std::string_view rawUrl)
{
    const std::string url = browserUrl(rawUrl);
    const bool angle = needsAngleBrackets(url);
    if (angle)
        out += '<';
    appendWith(
        out, url,
        [](std::string_view all, std::size_t i) {
            const char c = all[i];
            return (c == '&' && startsCharacterReference(all, i)) || c == '\\' || c == '<' || c == '>' ||
                   isControl(c);
        },
        [](std::string& to, char c) {
            if (c == '&') {
                to += "&amp;";
            } else if (isControl(c)) {
                constexpr std::string_view Hex = "0123456789ABCDEF";
                const auto byte = static_cast<unsigned char>(c);
                to += '%';
                to += Hex[byte >> 4];
                to += Hex[byte & 0xf];
            } else {
                to += '\\';
                to += c;
            }
        });
    if (angle)
        out += '>';
}

// Appends the title as the text of a folder's "**Title**": with no space at either end, or the
// "**" would not read as emphasis. A title with no text left adds nothing.
void appendFolderTitle(std::string& out, std::string_view title)
{
    std::string text;
    appendText(text, title);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return;
    // A trailing space is never an escaped one: appendText escapes no space.
    const std::size_t last = text.find_last_not_of(' ');
    out += " **";
    out.append(text, first, last + 1 - first);
    out += "**";
}

// The tree as one nested list under the root's heading, each entry one line at the depth of its
// folder: a heading cannot be closed, so a bookmark written after a subfolder's heading would read
// as part of the subfolder, and only a list keeps every entry in its place and in file order.
class MarkdownDocument
{
public:
    explicit MarkdownDocument(std::string& text) : text_(text) {}

    void heading(std::string_view title)
    {
        text_ += "# ";
        appendText(text_, title);
        text_ += "\n\n";
    }
    void folder(std::size_t depth, std::string_view title)
    {
        startItem(depth);
        appendFolderTitle(text_, title);
        text_ += '\n';
    }
    void link(std::size_t depth, const BookmarkNode& bookmark, bool dead)
    {
        startItem(depth);
        text_ += " [";
        // A link with no text could not be seen or clicked: an untitled bookmark shows its URL.
        if (bookmark.title.empty())
            appendText(text_, browserUrl(bookmark.url));
        else
            appendText(text_, bookmark.title);
        text_ += "](";
        appendDestination(text_, bookmark.url);
        text_ += ')';
        if (dead)
            text_ += DeadLinkMark;
        text_ += '\n';
    }
    // "- ***": a list item holding a thematic break, the "-" and "*" being no break together.
    void rule(std::size_t depth)
    {
        startItem(depth);
        text_ += " ***\n";
    }

private:
    // The item's marker, indented under its folder's as the text export indents it: past
    // MaxIndentLevels, entries are entries of the deepest list.
    void startItem(std::size_t depth)
    {
        text_.append(std::min(depth - 1, MaxIndentLevels) * ItemIndent, ' ');
        text_ += '-';
    }

    static constexpr std::size_t ItemIndent = 2; // the width of "- ", where an item's text starts

    std::string& text_;
};

} // namespace

void writeMarkdownExport(const BookmarkTree& tree, const LinkReport* links, ExportOutput& out)
{
    MarkdownDocument document(out.text());
    if (!tree.root().title.empty())
        document.heading(tree.root().title);
    BookmarkTreeCursor cursor(tree);
    cursor.next(); // the root
    while (cursor.next()) {
        const BookmarkNode& node = cursor.node();
        switch (node.kind) {
        case Kind::Folder:
            document.folder(node.depth, node.title);
            break;
        case Kind::Separator:
            document.rule(node.depth);
            break;
        case Kind::Bookmark:
            document.link(node.depth, node, links && links->of(node.url).status == LinkStatus::Dead);
            break;
        }
        out.entryDone();
    }
}
