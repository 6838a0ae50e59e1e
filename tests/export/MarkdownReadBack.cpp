#include "MarkdownReadBack.h"

#include <cmark.h>

#include <algorithm>
#include <memory>

using Kind = BookmarkNode::Kind;

std::ostream& operator<<(std::ostream& out, const MarkdownItem& item)
{
    return out << static_cast<int>(item.type) << " level " << item.level << " [" << item.text << "]("
               << item.url << ")" << (item.plainText ? "" : " not plain");
}

std::vector<MarkdownItem> readMarkdown(const std::string& text)
{
    const std::unique_ptr<cmark_node, decltype(&cmark_node_free)> document(
        cmark_parse_document(text.data(), text.size(), CMARK_OPT_VALIDATE_UTF8), cmark_node_free);
    const std::unique_ptr<cmark_iter, decltype(&cmark_iter_free)> walk(cmark_iter_new(document.get()),
                                                                       cmark_iter_free);
    std::vector<MarkdownItem> items;
    MarkdownItem* open = nullptr; // the heading or link whose text is being gathered
    for (cmark_event_type event; (event = cmark_iter_next(walk.get())) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(walk.get());
        const cmark_node_type type = cmark_node_get_type(node);
        if (event == CMARK_EVENT_EXIT) {
            if (type == CMARK_NODE_HEADING || type == CMARK_NODE_LINK)
                open = nullptr;
            continue;
        }
        if (open && type == CMARK_NODE_TEXT) {
            open->text += cmark_node_get_literal(node);
        } else if (open) {
            open->plainText = false;
        } else if (type == CMARK_NODE_HEADING) {
            open = &items.emplace_back(MarkdownItem::heading(cmark_node_get_heading_level(node)));
        } else if (type == CMARK_NODE_LINK) {
            open = &items.emplace_back(MarkdownItem::link({}, cmark_node_get_url(node)));
        } else if (type == CMARK_NODE_THEMATIC_BREAK) {
            items.push_back(MarkdownItem::rule());
        }
    }
    return items;
}

namespace {

MarkdownItem headingFor(const BookmarkNode& folder)
{
    return MarkdownItem::heading(static_cast<int>(std::min<std::size_t>(folder.depth + 1, 6)),
                                 std::string(folder.title));
}

MarkdownItem itemFor(const BookmarkNode& node, const std::string& expectedUrl)
{
    if (node.kind == Kind::Separator)
        return MarkdownItem::rule();
    return MarkdownItem::link(node.title.empty() ? expectedUrl : std::string(node.title), expectedUrl);
}

} // namespace

std::vector<MarkdownItem> expectedMarkdown(const BookmarkTree& tree)
{
    const std::vector<BookmarkNode> nodes = tree.nodes();
    std::vector<std::vector<std::size_t>> ownItems(tree.size());
    for (std::size_t i = 1; i < tree.size(); ++i)
        if (nodes[i].kind != Kind::Folder)
            ownItems[nodes[i].parent].push_back(i);
    std::vector<MarkdownItem> items;
    for (std::size_t folder = 0; folder < tree.size(); ++folder) {
        if (nodes[folder].kind != Kind::Folder)
            continue;
        if (folder != BookmarkTree::Root || !tree.root().title.empty())
            items.push_back(headingFor(nodes[folder]));
        for (const std::size_t i : ownItems[folder])
            items.push_back(itemFor(nodes[i], std::string(nodes[i].url)));
    }
    return items;
}
