#include "JsonWriter.h"

#include "BookmarkDate.h"
#include "JsonObjectWriter.h"
#include "LinkReport.h"
#include "ParallelNodeWriter.h"

#include <memory>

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

// nlohmann/json builds and dumps nested values by recursion, and a file can nest folders a
// hundred thousand deep: a single json value of the whole tree would overflow the stack. So each
// node's own object is written on its own, and the "children" arrays that nest them are opened
// and closed along the flat node list, with the depth as the only stack.
class JsonNodes : public ParallelNodeWriter::Formatter
{
public:
    JsonNodes(const ParallelNodeWriter::Start& start, bool withDates, const LinkReport* links)
        : withDates_(withDates), links_(links), openDepth_(start.innermostDepth()),
          firstChild_(start.index == 0 || start.afterFolder)
    {
    }

    void write(const BookmarkNode& node, std::size_t index, std::string& json) override
    {
        for (; index > 0 && openDepth_ >= node.depth; --openDepth_) {
            json += "]}";
            firstChild_ = false;
        }
        if (!firstChild_)
            json += ',';
        Json object(json);
        nodeObject(object, node, withDates_, links_);
        firstChild_ = false;
        if (node.kind == Kind::Folder) {
            // The object stays open: the children go in first.
            json += ",\"children\":[";
            openDepth_ = node.depth;
            firstChild_ = true;
        } else {
            object.close();
        }
    }

private:
    const bool withDates_;
    const LinkReport* const links_;
    std::size_t openDepth_; // depth of the innermost folder whose children are being written
    bool firstChild_;
};

} // namespace

void writeJsonExport(const BookmarkTree& tree, const ExportOptions& options, ExportOutput& out)
{
    const bool withDates = !options.removeDates;
    const ParallelNodeWriter::Start end = ParallelNodeWriter::write(
        tree,
        [&](const ParallelNodeWriter::Start& start) {
            return std::make_unique<JsonNodes>(start, withDates, options.links);
        },
        out);
    std::string& json = out.text();
    for (std::size_t depth = 0; depth <= end.innermostDepth(); ++depth)
        json += "]}";
    json += '\n';
}
