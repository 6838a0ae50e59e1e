/*
 * Walks the tree in document order and appends one line for each node below the root, indented by
 * its depth. The text is picked by the node's kind, and a bookmark's title and URL are cleaned
 * before they are joined.
 */
#include "TextWriter.h"

#include "BookmarkTreeCursor.h"
#include "OneLineText.h"

#include <algorithm>

namespace {

constexpr std::size_t IndentWidth = 2;
constexpr std::string_view SeparatorLine = "---";

std::string bookmarkLine(const BookmarkNode& node, UrlStyle urlStyle)
{
    const std::string title = oneLineText(node.title);
    const std::string url = browserUrl(node.url);
    // With both parts empty the result is empty too.
    if (title.empty())
        return url;
    if (url.empty())
        return title;
    // As the line rule: any style but the first two gives the URL alone.
    switch (urlStyle) {
    case UrlStyle::Dash:
        return title + " - " + url;
    case UrlStyle::Paren:
        return title + " (" + url + ")";
    default:
        return url;
    }
}

std::string lineOf(const BookmarkNode& node, UrlStyle urlStyle)
{
    switch (node.kind) {
    case BookmarkNode::Kind::Folder:
        return oneLineText(node.title);
    case BookmarkNode::Kind::Separator:
        return std::string(SeparatorLine);
    case BookmarkNode::Kind::Bookmark:
        break;
    }
    return bookmarkLine(node, urlStyle);
}

} // namespace

void writeTextExport(const BookmarkTree& tree, UrlStyle urlStyle, const LinkReport* links, ExportOutput& out)
{
    std::string& text = out.text();
    if (!tree.root().title.empty())
        text += oneLineText(tree.root().title) + '\n';
    // The root's title heads the file, so what the root holds starts at the margin.
    BookmarkTreeCursor cursor(tree);
    // The first next() takes the root, so the body sees only nodes below it.
    for (cursor.next(); cursor.next();) {
        const BookmarkNode& node = cursor.node();
        const std::string line = lineOf(node, urlStyle);
        // Depth 1 gets no spaces, depth 3 gets 4, and from depth 33 on it stays at 64.
        if (!line.empty())
            text.append(std::min(node.depth - 1, MaxIndentLevels) * IndentWidth, ' ');
        text += line;
        // The lookup takes the URL as the tree holds it, not as browserUrl left it.
        if (links && node.kind == BookmarkNode::Kind::Bookmark &&
            links->of(node.url).status == LinkStatus::Dead)
            text += DeadLinkMark;
        text += '\n';
        out.entryDone();
    }
}
