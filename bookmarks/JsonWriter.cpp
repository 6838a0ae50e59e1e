#include "JsonWriter.h"

#include "LinkReport.h"

#include <nlohmann/json.hpp>

namespace {

using Kind = BookmarkNode::Kind;
// Keys in the order a reader expects them: what the node is first, its children last.
using Json = nlohmann::ordered_json;

void addDate(Json& object, const char* key, const std::optional<std::int64_t>& date, bool withDates)
{
    if (date && withDates)
        object[key] = *date;
}

// The same keys as the csv columns; checked_at in seconds, as the other dates of this format.
void addLinkCheck(Json& object, const LinkCheck& check)
{
    object["status"] = linkStatusName(check.status);
    if (check.status == LinkStatus::NotChecked)
        return;
    if (check.httpStatus != 0)
        object["http_status"] = check.httpStatus;
    object["final_url"] = check.finalUrl;
    object["checked_at"] = check.checkedAt;
    if (!check.reason.empty())
        object["reason"] = check.reason;
}

// The node's own keys, with no children: those are written by the caller.
Json nodeObject(const BookmarkNode& node, bool withDates, const LinkReport* links)
{
    Json object;
    switch (node.kind) {
    case Kind::Separator:
        object["type"] = "separator";
        return object;
    case Kind::Folder:
        object["type"] = "folder";
        object["title"] = node.title;
        addDate(object, "added", node.added, withDates);
        addDate(object, "modified", node.modified, withDates);
        if (node.toolbar)
            object["toolbar"] = true;
        if (node.unfiled)
            object["unfiled"] = true;
        return object;
    case Kind::Bookmark:
        break;
    }
    object["type"] = "bookmark";
    object["title"] = node.title;
    object["url"] = node.url;
    addDate(object, "added", node.added, withDates);
    addDate(object, "modified", node.modified, withDates);
    addDate(object, "visited", node.visited, withDates);
    if (!node.tags.empty())
        object["tags"] = node.tags;
    if (node.keyword)
        object["keyword"] = *node.keyword;
    if (node.description)
        object["description"] = *node.description;
    if (links)
        addLinkCheck(object, links->of(node.url));
    return object;
}

// Text that is not valid UTF-8 becomes U+FFFD rather than an exception.
std::string dumped(const Json& object)
{
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

// nlohmann/json builds and dumps nested values by recursion, and a file can nest folders a
// hundred thousand deep: a single json value of the whole tree would overflow the stack. So each
// node's own object is made and escaped by nlohmann/json, and the "children" arrays that nest
// them are opened and closed here along the flat node list, with the depth as the only stack.
std::string writeJsonExport(const BookmarkTree& tree, const ExportOptions& options)
{
    const bool withDates = !options.removeDates;
    std::string json;
    std::size_t openDepth = 0; // depth of the innermost folder whose children are being written
    bool firstChild = true;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const BookmarkNode& node = tree[i];
        for (; i > 0 && openDepth >= node.depth; --openDepth) {
            json += "]}";
            firstChild = false;
        }
        if (!firstChild)
            json += ',';
        json += dumped(nodeObject(node, withDates, options.links));
        firstChild = false;
        if (node.kind == Kind::Folder) {
            json.pop_back(); // the object's closing brace: the children go in first
            json += ",\"children\":[";
            openDepth = node.depth;
            firstChild = true;
        }
    }
    for (std::size_t depth = 0; depth <= openDepth; ++depth)
        json += "]}";
    json += '\n';
    return json;
}
