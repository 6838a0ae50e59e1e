#include "MarkdownWriter.h"

#include "ExportText.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

using Kind = BookmarkNode::Kind;

constexpr std::size_t DeepestHeading = 6;
constexpr std::size_t NoNode = static_cast<std::size_t>(-1);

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

class MarkdownDocument
{
public:
    void heading(std::size_t level, std::string_view title)
    {
        startBlock(Block::Heading);
        text_.append(std::min(level, DeepestHeading), '#');
        if (!title.empty()) {
            text_ += ' ';
            appendText(text_, title);
        }
        text_ += '\n';
    }
    void link(const BookmarkNode& bookmark, bool dead)
    {
        startBlock(Block::ListItem);
        text_ += "- [";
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
    void rule()
    {
        startBlock(Block::Rule);
        text_ += "***\n";
    }
    std::string take() { return std::move(text_); }

private:
    enum class Block { None, Heading, ListItem, Rule };

    // Blocks are parted by a blank line, except the items of one list, which stay tight.
    void startBlock(Block block)
    {
        if (last_ != Block::None && !(last_ == Block::ListItem && block == Block::ListItem))
            text_ += '\n';
        last_ = block;
    }

    std::string text_;
    Block last_ = Block::None;
};

} // namespace

std::string writeMarkdownExport(const BookmarkTree& tree, const LinkReport* links)
{
    // A heading cannot be closed: a bookmark written after a subfolder's heading would read as
    // part of the subfolder. So each folder's own bookmarks and separators come right under its
    // heading, in file order, and its subfolders after them.
    std::vector<std::size_t> firstItem(tree.size(), NoNode);
    std::vector<std::size_t> lastItem(tree.size(), NoNode);
    std::vector<std::size_t> nextItem(tree.size(), NoNode);
    for (std::size_t i = 1; i < tree.size(); ++i) {
        if (tree[i].kind == Kind::Folder)
            continue;
        const std::size_t folder = tree[i].parent;
        (firstItem[folder] == NoNode ? firstItem[folder] : nextItem[lastItem[folder]]) = i;
        lastItem[folder] = i;
    }

    MarkdownDocument document;
    for (std::size_t folder = 0; folder < tree.size(); ++folder) {
        if (tree[folder].kind != Kind::Folder)
            continue;
        if (folder != BookmarkTree::Root || !tree.root().title.empty())
            document.heading(tree[folder].depth + 1, tree[folder].title);
        for (std::size_t item = firstItem[folder]; item != NoNode; item = nextItem[item]) {
            if (tree[item].kind == Kind::Separator)
                document.rule();
            else
                document.link(tree[item],
                              links && links->of(tree[item].url).status == LinkStatus::Dead);
        }
    }
    return document.take();
}
