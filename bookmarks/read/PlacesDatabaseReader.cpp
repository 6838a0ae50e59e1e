/*
 * Copies the database, with its write-ahead log when there is one, into a temporary folder and
 * reads only that copy, so the original is opened for nothing but copying. The log has to lie
 * beside the copy before the connection opens, or SQLite would not see the changes held there.
 * Rows become a flat list of items, which further queries complete with tags, keywords and
 * descriptions before layoutPlaces arranges it. Failures of copying and of SQLite alike leave as
 * SourceReadError.
 */
#include "PlacesDatabaseReader.h"

#include "PlacesLayout.h"
#include "SourceReadError.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_map>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view WalSuffix = "-wal";

// The private folder of the copies, removed with everything in it.
class CopyFolder
{
public:
    CopyFolder()
    {
        // mkdtemp overwrites the six X's in place, so the name has to be a writable string.
        std::string name = (fs::temp_directory_path() / "orvilane-places-XXXXXX").string();
        if (!::mkdtemp(name.data()))
            throw SourceReadError("cannot make a temporary folder for the database's copy: " +
                                  std::string(std::strerror(errno)));
        path_ = name;
    }
    ~CopyFolder()
    {
        // The overload with an error code is needed because this may run while a SourceReadError
        // unwinds, where a second exception would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    CopyFolder(const CopyFolder&) = delete;
    CopyFolder& operator=(const CopyFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void copyInto(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::copy_file(from, to, error);
    if (error)
        throw SourceReadError(from.string() + ": " + error.message());
}

// A database's header says, in its bytes 18 and 19, whether it keeps a write-ahead log: 2 for WAL.
bool isWalDatabase(const fs::path& database)
{
    std::ifstream in(database, std::ios::binary);
    std::array<char, 20> header{};
    in.read(header.data(), header.size());
    // A file shorter than 20 bytes, or one that cannot be opened, counts as having no log; the
    // queries are left to reject it.
    return in.gcount() == static_cast<std::streamsize>(header.size()) && header[18] == 2 && header[19] == 2;
}

// sqlite3_close refuses while a statement is still open. Each Statement is therefore a local of
// the method using it and is gone before the connection.
struct DatabaseClose {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseClose>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

class PlacesQuery
{
public:
    explicit PlacesQuery(const fs::path& copy)
    {
        sqlite3* db = nullptr;
        const int opened = sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        // SQLite usually gives a handle even when opening fails; owning it first lets fail() read
        // its message and still gets it closed.
        db_.reset(db);
        if (opened != SQLITE_OK)
            fail(opened);
    }

    std::vector<PlacesItem> items()
    {
        std::vector<PlacesItem> items;
        // The left join keeps folders and separators, which have no place. Siblings come in
        // position order, equal positions by id, but a parent may come after its children.
        Statement rows =
            prepare("SELECT b.id, b.parent, b.type, b.guid, b.title, b.dateAdded, b.lastModified, "
                    "p.url, p.last_visit_date, b.fk FROM moz_bookmarks b "
                    "LEFT JOIN moz_places p ON p.id = b.fk ORDER BY b.parent, b.position, b.id");
        // Runs parallel to items: places[i] is the place id of items[i], 0 where the column is
        // NULL.
        std::vector<std::int64_t> places;
        while (step(rows.get())) {
            PlacesItem item;
            item.id = sqlite3_column_int64(rows.get(), 0);
            item.parent = sqlite3_column_int64(rows.get(), 1);
            item.type = static_cast<PlacesItem::Type>(sqlite3_column_int(rows.get(), 2));
            item.role = roleOf(text(rows.get(), 3));
            item.title = text(rows.get(), 4);
            item.added = placesTime(sqlite3_column_int64(rows.get(), 5));
            item.modified = placesTime(sqlite3_column_int64(rows.get(), 6));
            item.url = text(rows.get(), 7);
            item.visited = placesTime(sqlite3_column_int64(rows.get(), 8));
            places.push_back(sqlite3_column_int64(rows.get(), 9));
            if (item.type == PlacesItem::Type::Bookmark || item.type == PlacesItem::Type::Folder ||
                item.type == PlacesItem::Type::Separator) {
                items.push_back(std::move(item));
            } else {
                // A row of another type is dropped from both lists. With types 1, 9, 2 the folder
                // becomes items[1], and its place must be places[1] too.
                places.pop_back();
            }
        }
        addDetails(items, places);
        return items;
    }

private:
    static PlacesRole roleOf(std::string_view guid)
    {
        // Matches whole guids, underscores included; a NULL guid arrives as an empty string and
        // gets None.
        static const std::unordered_map<std::string_view, PlacesRole> roles = {
            {"root________", PlacesRole::Root},    {"menu________", PlacesRole::Menu},
            {"toolbar_____", PlacesRole::Toolbar}, {"tags________", PlacesRole::Tags},
            {"unfiled_____", PlacesRole::Unfiled}, {"mobile______", PlacesRole::Mobile}};
        const auto found = roles.find(guid);
        return found == roles.end() ? PlacesRole::None : found->second;
    }

    // Tags are the titles of the tag folders holding a bookmark of the same place; keywords belong
    // to a place; a description is an annotation of the bookmark, where the database still has them.
    void addDetails(std::vector<PlacesItem>& items, const std::vector<std::int64_t>& places)
    {
        // Keyed by place, so bookmarks of one address share their tags: entries for place 7 in the
        // tag folders "news" and "work" give each bookmark of place 7 both, in title order.
        std::unordered_map<std::int64_t, std::vector<std::string>> tags;
        Statement tagRows =
            prepare("SELECT t.fk, f.title FROM moz_bookmarks t JOIN moz_bookmarks f ON f.id = t.parent "
                    "JOIN moz_bookmarks r ON r.id = f.parent "
                    "WHERE r.guid = 'tags________' AND t.type = 1 ORDER BY f.title");
        while (step(tagRows.get()))
            tags[sqlite3_column_int64(tagRows.get(), 0)].push_back(text(tagRows.get(), 1));

        std::unordered_map<std::int64_t, std::string> keywords;
        Statement keywordRows = prepare("SELECT place_id, keyword FROM moz_keywords");
        // emplace keeps the first keyword met for a place and ignores later ones.
        while (step(keywordRows.get()))
            keywords.emplace(sqlite3_column_int64(keywordRows.get(), 0), text(keywordRows.get(), 1));

        std::unordered_map<std::int64_t, std::string> descriptions;
        // Asked beforehand because preparing a query on a missing table fails with SQLITE_ERROR,
        // which would reject the whole database.
        if (hasTable("moz_items_annos") && hasTable("moz_anno_attributes")) {
            Statement rows = prepare("SELECT a.item_id, a.content FROM moz_items_annos a "
                                     "JOIN moz_anno_attributes n ON n.id = a.anno_attribute_id "
                                     "WHERE n.name = 'bookmarkProperties/description'");
            while (step(rows.get()))
                descriptions.emplace(sqlite3_column_int64(rows.get(), 0), text(rows.get(), 1));
        }

        for (std::size_t i = 0; i < items.size(); ++i) {
            PlacesItem& item = items[i];
            // Looked up by the item's own id, not its place, and before the type test, so folders
            // can have descriptions as well.
            if (const auto found = descriptions.find(item.id);
                found != descriptions.end() && !found->second.empty())
                item.description = found->second;
            if (item.type != PlacesItem::Type::Bookmark)
                continue;
            if (const auto found = tags.find(places[i]); found != tags.end())
                item.tags = found->second;
            if (const auto found = keywords.find(places[i]); found != keywords.end())
                item.keyword = found->second;
        }
    }

    bool hasTable(const char* table)
    {
        Statement rows = prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so the name must outlive
        // the step below.
        sqlite3_bind_text(rows.get(), 1, table, -1, SQLITE_STATIC);
        return step(rows.get());
    }

    static std::string text(sqlite3_stmt* statement, int column)
    {
        // The text is fetched before its byte count, since fetching may convert it. It is copied
        // because the pointer lasts only until the next step; NULL becomes an empty string.
        const auto* value = sqlite3_column_text(statement, column);
        return value ? std::string(reinterpret_cast<const char*>(value),
                                   static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                     : std::string();
    }

    Statement prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        const int prepared = sqlite3_prepare_v2(db_.get(), sql, -1, &statement, nullptr);
        Statement owned(statement);
        if (prepared != SQLITE_OK)
            fail(prepared);
        return owned;
    }

    // True for a row, false at the end; anything else throws, so a loop cannot mistake an error
    // for the last row.
    bool step(sqlite3_stmt* statement)
    {
        const int stepped = sqlite3_step(statement);
        if (stepped == SQLITE_ROW)
            return true;
        if (stepped != SQLITE_DONE)
            fail(stepped);
        return false;
    }

    [[noreturn]] void fail(int code)
    {
        const std::string detail = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
        // The low byte is the primary code: the extended code 267 is 256 + 11 and so is treated as
        // SQLITE_CORRUPT, 11.
        switch (code & 0xFF) {
        case SQLITE_NOTADB:
            throw SourceReadError("not an SQLite database, or an encrypted one (" + detail + ")");
        case SQLITE_CORRUPT:
            throw SourceReadError("corrupt SQLite database (" + detail + ")");
        case SQLITE_ERROR:
            throw SourceReadError("not a Firefox places database (" + detail + ")");
        default:
            throw SourceReadError(detail);
        }
    }

    Database db_;
};

} // namespace

SourceReading readPlacesDatabase(const std::string& databasePath)
{
    const fs::path database(databasePath);
    const fs::path wal(databasePath + std::string(WalSuffix));
    CopyFolder folder;
    const fs::path copy = folder.path() / "places.sqlite";
    copyInto(database, copy);
    std::error_code error;
    if (fs::exists(wal, error)) {
        // SQLite looks for the log under the database's name plus the suffix, so it is named after
        // the copy, not the original.
        copyInto(wal, fs::path(copy.string() + std::string(WalSuffix)));
    } else if (isWalDatabase(copy)) {
        throw SourceReadError("its write-ahead log " + wal.filename().string() +
                              " is missing, and the newest bookmarks may be only there; copy it along");
    }
    // The temporary query closes its connection at the end of this statement, before the folder
    // and the copy in it are removed.
    return layoutPlaces(PlacesQuery(copy).items());
}
