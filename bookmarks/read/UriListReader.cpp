/*
 * Cuts the text at each newline and adds every line that is neither blank nor a comment as a
 * bookmark under the root, without checking that it is a URL.
 */
#include "UriListReader.h"

#include "SourceValues.h"

#include <string>

BookmarkTree readUriList(std::string_view bytes)
{
    BookmarkTree tree;
    tree.reserve(3 * bytes.size()); // each URL is kept twice, as its title too, each with its length
    std::string_view text = withoutByteOrderMark(bytes);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Trimming also drops the '\r' of a CRLF line end.
        const std::string url = trimWhitespace(text.substr(0, end));
        if (!url.empty() && !url.starts_with('#')) {
            BookmarkNode node;
            node.kind = BookmarkNode::Kind::Bookmark;
            node.url = url;
            node.title = url;
            tree.add(BookmarkTree::Root, std::move(node));
        }
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return tree;
}
