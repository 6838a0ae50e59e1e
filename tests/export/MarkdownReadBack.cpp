/*
 * Turns Markdown into a flat list of items by way of cmark, and builds the list a bookmark tree
 * should give, so that tests can compare the two with ==. readMarkdown follows cmark's enter and
 * exit events, counting open lists for the level and collecting text into the item added last.
 * expectedMarkdown works from the tree's nodes alone and never looks at the written text. Both
 * must keep the same conventions for levels and untitled entries, or every comparison breaks.
 */
#include "MarkdownReadBack.h"

#include "OneLineText.h"

#include <cmark.h>

#include <algorithm>
#include <memory>

using Kind = BookmarkNode::Kind;

std::ostream& operator<<(std::ostream& out, const MarkdownItem& item)
{
    return out << static_cast<int>(item.type) << " level " << item.level << " [" << item.text << "]("
               << item.url << ")" << (item.plainText ? "" : " not plain");
}

namespace {

// An item with nothing before its nested list, or with nothing at all, is an untitled folder.
bool isUntitledFolder(cmark_node* item)
{
    cmark_node* first = cmark_node_first_child(item);
    return !first || cmark_node_get_type(first) == CMARK_NODE_LIST;
}

} // namespace

std::vector<MarkdownItem> readMarkdown(const std::string& text)
{
    // Declared before the iterator so that it is destroyed after it, as the iterator points into
    // this document.
    const std::unique_ptr<cmark_node, decltype(&cmark_node_free)> document(
        cmark_parse_document(text.data(), text.size(), CMARK_OPT_VALIDATE_UTF8), cmark_node_free);
    const std::unique_ptr<cmark_iter, decltype(&cmark_iter_free)> walk(cmark_iter_new(document.get()),
                                                                       cmark_iter_free);
    std::vector<MarkdownItem> items;
    cmark_node* gathering = nullptr; // the heading, strong text or link whose text is the last item's
    int lists = 0;                   // the lists the walk is inside
    for (cmark_event_type event; (event = cmark_iter_next(walk.get())) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(walk.get());
        const cmark_node_type type = cmark_node_get_type(node);
        if (event == CMARK_EVENT_EXIT) {
            // Compares the node itself and not its type, so the end of an element nested in the
            // gathered one doesn't stop the gathering.
            if (node == gathering)
                gathering = nullptr;
            if (type == CMARK_NODE_LIST)
                --lists;
            continue;
        }
        if (gathering) {
            // Text is appended because cmark may split one run into several text nodes, for
            // instance around an escaped character. Anything else inside marks the item as not
            // plain, which makes it unequal to every expected item.
            if (type == CMARK_NODE_TEXT)
                items.back().text += cmark_node_get_literal(node);
            else
                items.back().plainText = false;
            continue;
        }
        if (type == CMARK_NODE_HEADING || type == CMARK_NODE_STRONG || type == CMARK_NODE_LINK)
            gathering = node;
        switch (type) {
        case CMARK_NODE_LIST:
            ++lists;
            break;
        case CMARK_NODE_ITEM:
            // Other items are added later, when the walk reaches their strong text, link or rule;
            // adding them here too would count them twice.
            if (isUntitledFolder(node))
                items.push_back(MarkdownItem::folder(lists));
            break;
        case CMARK_NODE_HEADING:
            items.push_back(MarkdownItem::heading(cmark_node_get_heading_level(node)));
            break;
        case CMARK_NODE_STRONG:
            items.push_back(MarkdownItem::folder(lists));
            break;
        case CMARK_NODE_LINK:
            items.push_back(MarkdownItem::link(lists, {}, cmark_node_get_url(node)));
            break;
        case CMARK_NODE_THEMATIC_BREAK:
            items.push_back(MarkdownItem::rule(lists));
            break;
        default:
            break;
        }
    }
    return items;
}

std::vector<MarkdownItem> expectedMarkdown(const BookmarkTree& tree)
{
    std::vector<MarkdownItem> items;
    if (!tree.root().title.empty())
        items.push_back(MarkdownItem::heading(1, std::string(tree.root().title)));
    const std::vector<BookmarkNode> nodes = tree.nodes();
    // Starts at 1 because node 0 is the root, already covered by the heading.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const BookmarkNode& node = nodes[i];
        // With a cap of MaxIndentLevels + 1, a folder at that depth and the bookmark inside it get
        // the same level.
        const int level = static_cast<int>(std::min(node.depth, MaxIndentLevels + 1));
        switch (node.kind) {
        case Kind::Folder:
            items.push_back(MarkdownItem::folder(level, std::string(node.title)));
            break;
        case Kind::Separator:
            items.push_back(MarkdownItem::rule(level));
            break;
        case Kind::Bookmark:
            // A bookmark without a title is expected to show its URL as the link text.
            items.push_back(MarkdownItem::link(level, std::string(node.title.empty() ? node.url : node.title),
                                               std::string(node.url)));
            break;
        }
    }
    return items;
}
