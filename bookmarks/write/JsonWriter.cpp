#include "JsonWriter.h"

#include "BookmarkDate.h"
#include "BookmarkTreeCursor.h"
#include "JsonObjectWriter.h"
#include "LinkReport.h"

namespace {

using Kind = BookmarkNode::Kind;
// Keys in the order a reader expects them: what the node is first, its children last.
using Json = JsonObjectWriter;

// As the csv writes it, so that a date reads the same in both and in any unit it was written.
void addDate(Json& object, const char* key, const std::optional<std::int64_t>& date, bool withDates)
{
    if (!withDates)
        return;
    if (std::string iso = isoDate(date); !iso.empty())
        object[key] = std::move(iso);
}

// The same keys as the csv columns, and checked_at written as the other dates are.
void addLinkCheck(Json& object, const LinkCheck& check)
{
    object["status"] = linkStatusName(check.status);
    if (check.status == LinkStatus::NotChecked)
        return;
    if (check.httpStatus != 0)
        object["http_status"] = std::int64_t{check.httpStatus};
    object["final_url"] = check.finalUrl;
    if (std::string iso = isoDate(check.checkedAt); !iso.empty())
        object["checked_at"] = std::move(iso);
    if (!check.reason.empty())
        object["reason"] = check.reason;
}

// The node's own keys, with no children: those are written by the caller.
void nodeObject(Json& object, const BookmarkNode& node, bool withDates, const LinkReport* links)
{
    switch (node.kind) {
    case Kind::Separator:
        object["type"] = "separator";
        return;
    case Kind::Folder:
        object["type"] = "folder";
        object["title"] = node.title;
        addDate(object, "added", node.added, withDates);
        addDate(object, "modified", node.modified, withDates);
        if (node.toolbar)
            object["toolbar"] = true;
        if (node.unfiled)
            object["unfiled"] = true;
        return;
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
}

} // namespace

// nlohmann/json builds and dumps nested values by recursion, and a file can nest folders a
// hundred thousand deep: a single json value of the whole tree would overflow the stack. So each
// node's own object is written on its own, and the "children" arrays that nest them are opened
// and closed here along the flat node list, with the depth as the only stack.
void writeJsonExport(const BookmarkTree& tree, const ExportOptions& options, ExportOutput& out)
{
    const bool withDates = !options.removeDates;
    std::string& json = out.text();
    std::size_t openDepth = 0; // depth of the innermost folder whose children are being written
    bool firstChild = true;
    for (BookmarkTreeCursor cursor(tree); cursor.next();) {
        const BookmarkNode& node = cursor.node();
        for (; cursor.index() > 0 && openDepth >= node.depth; --openDepth) {
            json += "]}";
            firstChild = false;
        }
        if (!firstChild)
            json += ',';
        Json object(json);
        nodeObject(object, node, withDates, options.links);
        firstChild = false;
        if (node.kind == Kind::Folder) {
            // The object stays open: the children go in first.
            json += ",\"children\":[";
            openDepth = node.depth;
            firstChild = true;
        } else {
            object.close();
        }
        out.entryDone();
    }
    for (std::size_t depth = 0; depth <= openDepth; ++depth)
        json += "]}";
    json += '\n';
}
