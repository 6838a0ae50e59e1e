#include "PinboardReader.h"

#include "SourceReadError.h"
#include "SourceValues.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

// A string member, or nothing when it is missing or not a string.
std::string_view member(const nlohmann::json& entry, const char* name)
{
    const auto it = entry.find(name);
    if (it == entry.end() || !it->is_string())
        return {};
    return it->get_ref<const std::string&>();
}

BookmarkNode bookmarkOf(const nlohmann::json& entry)
{
    BookmarkNode node;
    node.kind = BookmarkNode::Kind::Bookmark;
    node.url = trimWhitespace(member(entry, "href"));
    node.title = collapseWhitespace(member(entry, "description"));
    std::string description = collapseWhitespace(member(entry, "extended"));
    if (!description.empty())
        node.description = std::move(description);
    node.added = parseIsoTime(collapseWhitespace(member(entry, "time")));
    node.tags = splitTags(collapseWhitespace(member(entry, "tags")), ' ');
    return node;
}

} // namespace

BookmarkTree readPinboard(std::string_view bytes)
{
    // A whole document, not nlohmann's SAX: an export holds a person's own bookmarks, a few
    // megabytes at most, and its entries are read one by one anyway.
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::parse_error& error) {
        const bool truncated = error.byte >= bytes.size();
        throw SourceReadError(std::string(truncated ? "truncated" : "invalid") + " JSON at byte " +
                              std::to_string(error.byte));
    } catch (const nlohmann::json::exception&) {
        // A number too large for any type is nlohmann's out_of_range, not a parse error.
        throw SourceReadError("invalid JSON: a number out of range");
    }
    if (!document.is_array())
        throw SourceReadError("not a Pinboard export: its JSON is not a list of bookmarks");
    BookmarkTree tree;
    for (const nlohmann::json& entry : document) {
        if (!entry.is_object())
            throw SourceReadError("not a Pinboard export: an entry of its list is not a bookmark");
        BookmarkNode node = bookmarkOf(entry);
        if (!node.url.empty())
            tree.add(BookmarkTree::Root, std::move(node));
    }
    return tree;
}
