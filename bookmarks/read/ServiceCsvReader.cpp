#include "ServiceCsvReader.h"

#include "CsvRecords.h"
#include "SourceReadError.h"
#include "SourceValues.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

enum class TagStyle { Commas, Bars, JsonArrayOrCommas };

// Where each service keeps each value. A null column is one the service does not write; the
// columns that are not null are the ones that recognise the service's header.
struct CsvLayout {
    SourceKind kind;
    const char* url;
    const char* title;
    const char* folder;
    const char* time;
    const char* tags;
    TagStyle tagStyle;
    const char* description;
    const char* secondDescription; // used when the first is empty
};

// Pocket's CSV names the list a bookmark is on in "status" (unread, archive); Raindrop writes its
// collection and its tags as "a, b"; Instapaper's newer exports add a Tags column holding a JSON
// array of names.
constexpr CsvLayout Layouts[] = {
    {SourceKind::RaindropCsv, "url", "title", "folder", "created", "tags", TagStyle::Commas, "note",
     "excerpt"},
    {SourceKind::PocketCsv, "url", "title", "status", "time_added", "tags", TagStyle::Bars, nullptr, nullptr},
    {SourceKind::InstapaperCsv, "url", "title", "folder", "timestamp", nullptr, TagStyle::JsonArrayOrCommas,
     "selection", nullptr},
};

// The column positions of one file, each header name lower-cased and trimmed.
class Columns
{
public:
    explicit Columns(const CsvFields& header)
    {
        for (const std::string& name : header)
            names_.push_back(lowerAscii(collapseWhitespace(name)));
    }

    std::optional<std::size_t> find(const char* name) const
    {
        if (!name)
            return std::nullopt;
        const auto it = std::find(names_.begin(), names_.end(), name);
        if (it == names_.end())
            return std::nullopt;
        return static_cast<std::size_t>(it - names_.begin());
    }

    // The first column the layout names that the header lacks; null when it has them all.
    const char* missing(const CsvLayout& layout) const
    {
        for (const char* name : {layout.url, layout.title, layout.folder, layout.time, layout.tags,
                                 layout.description, layout.secondDescription})
            if (name && !find(name))
                return name;
        return nullptr;
    }

private:
    std::vector<std::string> names_;
};

const CsvLayout& layoutOf(SourceKind kind)
{
    for (const CsvLayout& layout : Layouts)
        if (layout.kind == kind)
            return layout;
    throw SourceReadError("not a CSV kind of export: " + std::string(sourceKindName(kind)));
}

std::string_view field(const CsvFields& record, std::optional<std::size_t> column)
{
    if (!column || *column >= record.size())
        return {};
    return record[*column];
}

std::vector<std::string> tagsOf(std::string_view written, TagStyle style)
{
    if (style == TagStyle::Bars)
        return splitTags(written, '|');
    if (style == TagStyle::JsonArrayOrCommas && written.starts_with('[')) {
        const nlohmann::json names = nlohmann::json::parse(written, nullptr, false);
        std::vector<std::string> tags;
        if (names.is_array())
            for (const nlohmann::json& name : names)
                if (name.is_string() && !collapseWhitespace(name.get<std::string>()).empty())
                    tags.push_back(collapseWhitespace(name.get<std::string>()));
        return tags;
    }
    return splitTags(written, ',');
}

// The folder Pocket's HTML export files the same list under, so that both exports read alike.
std::string folderTitle(const CsvLayout& layout, std::string_view written)
{
    std::string title = collapseWhitespace(written);
    if (layout.kind == SourceKind::PocketCsv) {
        if (title == "unread")
            return "Unread";
        if (title == "archive")
            return "Read Archive";
    }
    return title;
}

BookmarkNode bookmarkOf(const CsvLayout& layout, const Columns& columns, const CsvFields& record)
{
    BookmarkNode node;
    node.kind = BookmarkNode::Kind::Bookmark;
    node.url = trimWhitespace(field(record, columns.find(layout.url)));
    node.title = collapseWhitespace(field(record, columns.find(layout.title)));
    node.added = parseTime(collapseWhitespace(field(record, columns.find(layout.time))));
    // Instapaper's older exports have no Tags column: its tags are looked for, not required.
    node.tags = tagsOf(field(record, columns.find(layout.tags ? layout.tags : "tags")), layout.tagStyle);
    std::string description = collapseWhitespace(field(record, columns.find(layout.description)));
    if (description.empty())
        description = collapseWhitespace(field(record, columns.find(layout.secondDescription)));
    if (!description.empty())
        node.description = std::move(description);
    return node;
}

// The rows of one folder, as where each starts in the text: a folder's bookmarks are added
// together, and keeping every row's fields until then would hold the file several times over.
struct FolderRows {
    std::string title;
    std::vector<std::size_t> starts;
};

// Adds the rows with no folder to the root as they come, then each folder, in the order it first
// appears, with its rows in file order.
BookmarkTree readRows(std::string_view text, const CsvLayout& layout, const Columns& columns,
                      CsvRecordReader& records)
{
    BookmarkTree tree;
    tree.reserve(text.size()); // the rows' values take no more room in the tree than in the text
    std::vector<FolderRows> folders;
    std::unordered_map<std::string, std::size_t> folderOfTitle;
    CsvFields record;
    for (std::size_t start = records.position(); records.next(record); start = records.position()) {
        if (trimWhitespace(field(record, columns.find(layout.url))).empty())
            continue;
        std::string folder = folderTitle(layout, field(record, columns.find(layout.folder)));
        if (folder.empty()) {
            tree.add(BookmarkTree::Root, bookmarkOf(layout, columns, record));
            continue;
        }
        const auto [it, added] = folderOfTitle.try_emplace(folder, folders.size());
        if (added)
            folders.push_back({std::move(folder), {}});
        folders[it->second].starts.push_back(start);
    }
    for (const FolderRows& rows : folders) {
        BookmarkNode folder;
        folder.kind = BookmarkNode::Kind::Folder;
        folder.title = rows.title;
        const std::size_t index = tree.add(BookmarkTree::Root, std::move(folder));
        for (const std::size_t start : rows.starts) {
            CsvRecordReader again(text.substr(start));
            again.next(record);
            tree.add(index, bookmarkOf(layout, columns, record));
        }
    }
    return tree;
}

} // namespace

SourceKind csvSourceKindOfHeader(std::string_view headerLine)
{
    headerLine = withoutByteOrderMark(headerLine);
    const std::size_t end = headerLine.find_first_of("\r\n");
    CsvFields header;
    try {
        if (!CsvRecordReader(headerLine.substr(0, end)).next(header))
            return SourceKind::Unknown;
    } catch (const SourceReadError&) {
        return SourceKind::Unknown; // a quote left open: no header row
    }
    const Columns columns(header);
    for (const CsvLayout& layout : Layouts)
        if (!columns.missing(layout))
            return layout.kind;
    return SourceKind::Unknown;
}

BookmarkTree readServiceCsv(std::string_view bytes, SourceKind kind)
{
    const CsvLayout& layout = layoutOf(kind);
    const std::string_view text = withoutByteOrderMark(bytes);
    CsvRecordReader records(text);
    CsvFields header;
    if (!records.next(header))
        throw SourceReadError("not a " + std::string(sourceKindTitle(kind)) + ": the file is empty");
    const Columns columns(header);
    if (const char* name = columns.missing(layout))
        throw SourceReadError("not a " + std::string(sourceKindTitle(kind)) +
                              ": its header row has no column \"" + name + "\"");
    return readRows(text, layout, columns, records);
}
