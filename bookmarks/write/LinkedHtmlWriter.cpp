#include "LinkedHtmlWriter.h"

#include "BookmarkTreeCursor.h"

#include <string_view>

namespace {

using Kind = BookmarkNode::Kind;

void appendEscaped(std::string& html, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\'':
            html += "&#39;";
            break;
        default:
            html += c;
        }
    }
}

void appendBookmark(std::string& html, const BookmarkNode& bookmark)
{
    html += "<li>";
    // A bookmark with no URL has nothing to link to; one with no title shows its URL.
    if (bookmark.url.empty()) {
        appendEscaped(html, bookmark.title);
    } else {
        html += "<a href=\"";
        appendEscaped(html, bookmark.url);
        html += "\">";
        appendEscaped(html, bookmark.title.empty() ? bookmark.url : bookmark.title);
        html += "</a>";
    }
    html += "</li>\n";
}

} // namespace

// Each folder is a list item holding its title and a list of what it holds. The lists are opened
// and closed along the flat node list, so deep nesting never reaches the call stack.
std::string writeLinkedHtml(const BookmarkTree& tree)
{
    std::string html;
    if (!tree.root().title.empty()) {
        html += "<h1>";
        appendEscaped(html, tree.root().title);
        html += "</h1>\n";
    }
    html += "<ul>\n";
    std::size_t openDepth = 0; // depth of the innermost folder whose list is open
    BookmarkTreeCursor cursor(tree);
    for (cursor.next(); cursor.next();) {
        const BookmarkNode& node = cursor.node();
        for (; openDepth >= node.depth; --openDepth)
            html += "</ul></li>\n";
        switch (node.kind) {
        case Kind::Folder:
            html += "<li><strong>";
            appendEscaped(html, node.title);
            html += "</strong>\n<ul>\n";
            openDepth = node.depth;
            break;
        case Kind::Separator:
            html += "<li><hr></li>\n";
            break;
        case Kind::Bookmark:
            appendBookmark(html, node);
            break;
        }
    }
    for (; openDepth > 0; --openDepth)
        html += "</ul></li>\n";
    html += "</ul>\n";
    return html;
}
