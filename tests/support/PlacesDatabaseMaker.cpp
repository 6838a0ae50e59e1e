/*
 * Builds a bookmark database through one SQLite connection, which stays open as long as the
 * object. Additions go through two helpers: one gives a URL its single row in moz_places, the
 * other appends an item to a folder in moz_bookmarks. Tags, keywords and visits find their URL
 * through the same first helper, so they refer to the row its bookmarks use, and they work for a
 * URL without a bookmark too. Calls between begin() and commit() form one transaction.
 */
#include "PlacesDatabaseMaker.h"

#include <stdexcept>

namespace {

// Firefox's tables as Firefox ESR writes them, the ones a bookmark reader looks at.
constexpr const char* Schema = R"(
PRAGMA journal_mode = WAL;
CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR,
  visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL,
  frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER, guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL,
  url_hash INTEGER DEFAULT 0 NOT NULL, description TEXT, preview_image_url TEXT, site_name TEXT,
  origin_id INTEGER, recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER,
  recalc_alt_frecency INTEGER NOT NULL DEFAULT 0);
CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER,
  position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT, dateAdded INTEGER,
  lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0,
  syncChangeCounter INTEGER NOT NULL DEFAULT 1);
CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);
CREATE UNIQUE INDEX moz_bookmarks_guid_uniqueindex ON moz_bookmarks (guid);
CREATE TABLE moz_keywords (id INTEGER PRIMARY KEY AUTOINCREMENT, keyword TEXT UNIQUE, place_id INTEGER,
  post_data TEXT);
CREATE TABLE moz_items_annos (id INTEGER PRIMARY KEY, item_id INTEGER NOT NULL, anno_attribute_id INTEGER,
  content LONGVARCHAR, flags INTEGER DEFAULT 0, expiration INTEGER DEFAULT 0, type INTEGER DEFAULT 0,
  dateAdded INTEGER DEFAULT 0, lastModified INTEGER DEFAULT 0);
CREATE TABLE moz_anno_attributes (id INTEGER PRIMARY KEY, name VARCHAR(32) UNIQUE NOT NULL);
INSERT INTO moz_bookmarks (id, type, parent, position, title, guid) VALUES
  (1, 2, 0, 0, '', 'root________'), (2, 2, 1, 0, 'menu', 'menu________'),
  (3, 2, 1, 1, 'toolbar', 'toolbar_____'), (4, 2, 1, 2, 'tags', 'tags________'),
  (5, 2, 1, 3, 'unfiled', 'unfiled_____'), (6, 2, 1, 4, 'mobile', 'mobile______');
)";

// Times come in as seconds and are stored as microseconds.
constexpr std::int64_t Microseconds = 1000000;

} // namespace

PlacesDatabaseMaker::PlacesDatabaseMaker(const std::string& path)
{
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK)
        throw std::runtime_error("cannot make " + path);
    // As Firefox keeps it: locked for itself, and its -wal left in place when it closes.
    int persist = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    // Set before the schema turns WAL on: SQLite then keeps the index of the -wal in its own
    // memory and makes no -shm file.
    run("PRAGMA locking_mode = EXCLUSIVE");
    // The roots take the ids 1 to 6, so the first item added gets 7.
    run(Schema);
}

PlacesDatabaseMaker::~PlacesDatabaseMaker()
{
    // SQLite refuses to close a connection that still has prepared statements, which is why the
    // methods finalize theirs before returning.
    sqlite3_close(db_);
}

// Runs one or more statements in order and stops at the first that fails, with the effects of
// those before it kept.
void PlacesDatabaseMaker::run(const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied because the text is SQLite's and is freed before the throw.
        const std::string what = message ? message : "sqlite error";
        sqlite3_free(message);
        throw std::runtime_error(what + " in: " + sql);
    }
}

void PlacesDatabaseMaker::begin()
{
    // SQLite does not nest transactions, so a second begin() before commit() throws. Closing the
    // database without a commit() loses what was added since.
    run("BEGIN");
}

void PlacesDatabaseMaker::commit()
{
    run("COMMIT");
}

// Returns the id of the URL's row, inserting it on first use. The table itself does not keep URLs
// unique, only places_ does, so a place inserted through run() is not known here and its URL would
// get a second row.
std::int64_t PlacesDatabaseMaker::placeOf(const std::string& url)
{
    // Firefox finds a place by its URL's hash; a map does it here, so that a benchmark's hundred
    // thousand bookmarks are made in seconds.
    if (const auto found = places_.find(url); found != places_.end())
        return found->second;
    sqlite3_stmt* insert = nullptr;
    // Six random bytes in hex make 12 characters, as long as the roots' guids.
    sqlite3_prepare_v2(db_, "INSERT INTO moz_places (url, guid) VALUES (?, lower(hex(randomblob(6))))", -1,
                       &insert, nullptr);
    sqlite3_bind_text(insert, 1, url.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_finalize(insert);
    return places_[url] = sqlite3_last_insert_rowid(db_);
}

// Appends an item to parent; type is 1 for a bookmark, 2 for a folder and 3 for a separator. Its
// position is the number of items parent already holds, so three additions to an empty folder get
// 0, 1 and 2. Deleting or moving items through run() would break that numbering.
std::int64_t PlacesDatabaseMaker::addItem(int type, std::int64_t parent, const std::string& title,
                                          std::int64_t place, std::int64_t added)
{
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db_,
        "INSERT INTO moz_bookmarks (type, fk, parent, position, title, dateAdded, lastModified, guid) "
        "VALUES (?1, ?2, ?3, (SELECT count(*) FROM moz_bookmarks WHERE parent = ?3), ?4, ?5, ?5, "
        "lower(hex(randomblob(6))))",
        -1, &insert, nullptr);
    sqlite3_bind_int(insert, 1, type);
    // A parameter left unbound is NULL, so folders and separators get a NULL fk. No place has id
    // 0, as SQLite numbers rows from 1.
    if (place != 0)
        sqlite3_bind_int64(insert, 2, place);
    sqlite3_bind_int64(insert, 3, parent);
    if (type != 3)
        sqlite3_bind_text(insert, 4, title.c_str(), -1, SQLITE_TRANSIENT);
    // An added of 1700000000 becomes 1700000000000000, in dateAdded and lastModified alike.
    sqlite3_bind_int64(insert, 5, added * Microseconds);
    const int done = sqlite3_step(insert);
    // Finalized before the check, so that the throw leaves no statement behind.
    sqlite3_finalize(insert);
    if (done != SQLITE_DONE)
        throw std::runtime_error(std::string("cannot add a bookmark item: ") + sqlite3_errmsg(db_));
    return sqlite3_last_insert_rowid(db_);
}

std::int64_t PlacesDatabaseMaker::addFolder(std::int64_t parent, const std::string& title, std::int64_t added)
{
    return addItem(2, parent, title, 0, added);
}

std::int64_t PlacesDatabaseMaker::addBookmark(std::int64_t parent, const std::string& title,
                                              const std::string& url, std::int64_t added)
{
    return addItem(1, parent, title, placeOf(url), added);
}

std::int64_t PlacesDatabaseMaker::addSeparator(std::int64_t parent)
{
    return addItem(3, parent, {}, 0, 0);
}

// A tag is a folder under Tags that holds an untitled bookmark for each use. Tagging two URLs
// "news" makes one folder with entries at positions 0 and 1. Titles are compared exactly, so
// "News" would be another folder, and repeating a tag on the same URL adds a second entry.
void PlacesDatabaseMaker::tag(const std::string& url, const std::string& tag)
{
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(db_, "SELECT id FROM moz_bookmarks WHERE parent = ?1 AND title = ?2", -1, &find,
                       nullptr);
    sqlite3_bind_int64(find, 1, Tags);
    sqlite3_bind_text(find, 2, tag.c_str(), -1, SQLITE_TRANSIENT);
    std::int64_t folder = 0;
    if (sqlite3_step(find) == SQLITE_ROW)
        folder = sqlite3_column_int64(find, 0);
    sqlite3_finalize(find);
    if (folder == 0)
        folder = addFolder(Tags, tag);
    addItem(1, folder, {}, placeOf(url), 0);
}

// The keyword belongs to the place, so all bookmarks of the URL share it. The column is UNIQUE: a
// keyword already in use stays with its first URL.
void PlacesDatabaseMaker::setKeyword(const std::string& url, const std::string& keyword)
{
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO moz_keywords (keyword, place_id) VALUES (?, ?)", -1, &insert,
                       nullptr);
    sqlite3_bind_text(insert, 1, keyword.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 2, placeOf(url));
    sqlite3_step(insert);
    sqlite3_finalize(insert);
}

void PlacesDatabaseMaker::describe(std::int64_t item, const std::string& description)
{
    // The name is UNIQUE, so from the second call on this changes nothing and the subquery below
    // finds the one row.
    run("INSERT OR IGNORE INTO moz_anno_attributes (name) VALUES ('bookmarkProperties/description')");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db_,
        "INSERT INTO moz_items_annos (item_id, anno_attribute_id, content) VALUES (?, (SELECT id FROM "
        "moz_anno_attributes WHERE name = 'bookmarkProperties/description'), ?)",
        -1, &insert, nullptr);
    sqlite3_bind_int64(insert, 1, item);
    sqlite3_bind_text(insert, 2, description.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_finalize(insert);
}

// The visit is stored with the place, not with a bookmark, and only last_visit_date changes:
// visit_count stays as it was.
void PlacesDatabaseMaker::setLastVisit(const std::string& url, std::int64_t visited)
{
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db_, "UPDATE moz_places SET last_visit_date = ? WHERE id = ?", -1, &update, nullptr);
    sqlite3_bind_int64(update, 1, visited * Microseconds);
    sqlite3_bind_int64(update, 2, placeOf(url));
    sqlite3_step(update);
    sqlite3_finalize(update);
}
