// Firefox's places.sqlite and its backups read as Firefox's own HTML export lays them out. The
// databases Firefox ESR wrote by importing real exports give, for every bookmark, the folder, title
// and URL the existing reader finds in that export; databases made here with Firefox's schema show
// each rule of the layout and each way a database can be broken, and backups of the same bookmarks
// give the same tree. The user's files are only read, never locked or changed.
#include "BookmarkReader.h"
#include "FirefoxBackupReader.h"
#include "Fixtures.h"
#include "Jsonlz4File.h"
#include "PlacesDatabaseMaker.h"
#include "PlacesDatabaseReader.h"
#include "SourceReadError.h"
#include "SourceRows.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Kind = BookmarkNode::Kind;

// Firefox keeps a title's runs of spaces where the HTML reader collapses them, as a page shows them.
std::string collapsed(const std::string& text)
{
    // A space is kept only after a character that is not a space, which drops leading ones and
    // shortens runs. At most one is left at the end, for the step below to remove: "  a  b "
    // becomes "a b". Tabs and line ends are left as they are.
    std::string out;
    for (char c : text)
        if (c != ' ' || (!out.empty() && out.back() != ' '))
            out += c;
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Brings rows from two readers to one form, so that == compares content and not order. The URL is
// not touched.
std::vector<SourceRow> comparable(std::vector<SourceRow> rows)
{
    for (SourceRow& row : rows) {
        row.folder = collapsed(row.folder);
        row.title = collapsed(row.title);
    }
    // Sorted after the collapsing, since that can change how two rows compare.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The export read by the existing reader, with Firefox's root layout: the file's toolbar folder is
// Firefox's toolbar, its other folders and bookmarks go into the menu, whose content is at the top.
std::vector<SourceRow> asFirefoxImportsIt(const std::string& exportFile)
{
    const BookmarkTree tree = readBookmarkFile(fixturesDir() + "/" + exportFile);
    // Stays empty when no top-level folder is marked as the toolbar, and then no row is renamed
    // below.
    std::string toolbar;
    for (const BookmarkNode& node : tree.nodes())
        if (node.toolbar && node.depth == 1)
            toolbar = std::string(node.title);
    std::vector<SourceRow> rows = sourceRows(tree);
    // The "/" in the prefix keeps a folder that merely begins with the same letters out: with a
    // toolbar called "Bar", "Bar/News" becomes "Bookmarks Toolbar/News" and "Barn" stays. Rows
    // outside the toolbar keep their path, as the menu's content sits at the top.
    for (SourceRow& row : rows)
        if (!toolbar.empty() && (row.folder == toolbar || row.folder.starts_with(toolbar + "/")))
            row.folder = "Bookmarks Toolbar" + row.folder.substr(toolbar.size());
    return comparable(rows);
}

struct FirefoxWroteRow {
    const char* name;
    const char* folder;
    const char* exportFile; // what Firefox's own import of the database's content shows
    bool emptyWal;          // the -wal replaced by an empty one: the main file alone
    // A fixed number beside the comparison of rows, so that two readings which lost the same
    // bookmarks do not pass as equal.
    std::size_t bookmarks;
};

TEST(PlacesDatabaseReader, givesWhatFirefoxImportedFromTheExport)
{
    const FirefoxWroteRow rows[] = {
        {"a clean shutdown: all in the main file", "firefox_mozilla1x_2002", "mozilla1x_2002.html", false,
         219},
        {"killed after an import: the newest bookmarks only in the -wal", "firefox_wal_only",
         "chromium_nested_shaarli.htm", false, 18},
        {"the same main file without its -wal: the first import alone", "firefox_wal_only",
         "netscape4_module_test.html", true, 10},
    };
    for (const FirefoxWroteRow& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path database = fs::path(sourcesDir()) / row.folder / "places.sqlite";
        // GTEST_SKIP returns from the whole test, so the first row with a missing fixture also
        // ends the rows after it.
        if (!fs::exists(database) || !fs::exists(fs::path(fixturesDir()) / row.exportFile))
            GTEST_SKIP() << missingSources(std::string(row.folder) + "/places.sqlite and " + row.exportFile);
        TempDir folder;
        fs::path read = database;
        // Done on a copy, so the fixture keeps its own -wal. The -wal is emptied and not left out
        // because a WAL database without one is an error, as namesWhatIsWrong shows. Its name has
        // to be the database's name with "-wal" added.
        if (row.emptyWal) {
            read = folder.path() / "places.sqlite";
            fs::copy_file(database, read);
            writeFile(folder.path() / "places.sqlite-wal", "");
        }
        const SourceReading reading = readPlacesDatabase(read.string());
        EXPECT_EQ(comparable(sourceRows(reading.tree)), asFirefoxImportsIt(row.exportFile));
        EXPECT_EQ(sourceRows(reading.tree).size(), row.bookmarks);
    }
}

// Both bytes and time are compared, so rewriting a file with the same content shows as a change
// too.
struct FileState {
    std::string bytes;
    fs::file_time_type modified;
    bool operator==(const FileState&) const = default;
};

// Keyed by file name, so the order in which the directory is listed does not matter and a file
// made during a reading appears as an extra key.
std::map<std::string, FileState> stateOf(const fs::path& folder)
{
    std::map<std::string, FileState> state;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        state[entry.path().filename().string()] = {bytesOf(entry.path()), entry.last_write_time()};
    return state;
}

TEST(PlacesDatabaseReader, leavesTheUsersFilesAsTheyWere)
{
    const fs::path fixture = fs::path(sourcesDir()) / "firefox_wal_only";
    if (!fs::exists(fixture / "places.sqlite"))
        GTEST_SKIP() << missingSources("firefox_wal_only/places.sqlite");
    TempDir profile;
    // A time 400 days back differs from "now" under any clock resolution, so a write during the
    // test cannot go unseen by landing on the same time stamp.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    for (const char* name : {"places.sqlite", "places.sqlite-wal"}) {
        fs::copy_file(fixture / name, profile.path() / name);
        // Set after the copy, which would otherwise leave the new file with a fresh time.
        fs::last_write_time(profile.path() / name, past);
    }
    const auto before = stateOf(profile.path());

    const SourceReading reading = readPlacesDatabase((profile.path() / "places.sqlite").string());

    // Shows that the -wal was really used: 18 is the count with it, while the main file alone
    // gives 10. Unchanged files would prove little if the reading had skipped it.
    EXPECT_EQ(sourceRows(reading.tree).size(), 18u);
    // Compared inside EXPECT_TRUE, so a failure does not print the whole content of the databases.
    EXPECT_TRUE(stateOf(profile.path()) == before) << "the files changed, or a -shm or journal was made";
    EXPECT_EQ(stateOf(profile.path()).size(), 2u);
}

// One database with something of each kind, made here with Firefox's schema.
void fillOneOfEach(PlacesDatabaseMaker& places)
{
    // Times are in seconds. The backup made further down multiplies the same numbers by 1000000 to
    // get microseconds.
    const auto folder = places.addFolder(PlacesDatabaseMaker::Menu, "Reading", 1000);
    const auto article = places.addBookmark(folder, "Article", "https://example.org/a", 2000);
    // Tags, the keyword and the last visit are set by URL, while the description is set on the
    // bookmark itself. The tags go in as news, later and are expected back as later, news.
    places.tag("https://example.org/a", "news");
    places.tag("https://example.org/a", "later");
    places.setKeyword("https://example.org/a", "art");
    places.describe(article, "Worth a second look");
    places.setLastVisit("https://example.org/a", 3000);
    places.addSeparator(folder);
    // A query and not a page: it gives no node and is counted in leftOut instead.
    places.addBookmark(folder, "Most Visited", "place:sort=8&maxResults=10");
    places.addBookmark(PlacesDatabaseMaker::Menu, "Top", "https://top.example/");
    places.addBookmark(PlacesDatabaseMaker::Toolbar, "On the bar", "https://bar.example/");
    places.addBookmark(PlacesDatabaseMaker::Unfiled, "Unsorted", "https://unfiled.example/");
}

TEST(PlacesDatabaseReader, laysOutTheRootsAndDetailsAsFirefoxsExport)
{
    TempDir folder;
    const std::string path = (folder.path() / "places.sqlite").string();
    { // closed again, as after Firefox's shutdown
        // The inner block destroys the maker, and so closes the database, before the reading
        // starts.
        PlacesDatabaseMaker places(path);
        fillOneOfEach(places);
    }
    const SourceReading reading = readPlacesDatabase(path);
    const std::vector<BookmarkNode>& nodes = reading.tree.nodes();

    // Compared unsorted, so this checks the order of the roots too: the menu's content at the top,
    // then the toolbar, then the unfiled bookmarks.
    const std::vector<SourceRow> expected = {{"Reading", "Article", "https://example.org/a"},
                                             {"", "Top", "https://top.example/"},
                                             {"Bookmarks Toolbar", "On the bar", "https://bar.example/"},
                                             {"Other Bookmarks", "Unsorted", "https://unfiled.example/"}};
    EXPECT_EQ(sourceRows(reading.tree), expected);
    EXPECT_EQ(reading.leftOut, 1u) << "the place: query";
    // The root, Reading with its article and separator, Top, the toolbar folder with one bookmark
    // and Other Bookmarks with one make nine. It is an ASSERT because the lines below index up to
    // 7.
    ASSERT_EQ(nodes.size(), 9u);
    EXPECT_EQ(nodes[1].kind, Kind::Folder);
    EXPECT_EQ(nodes[1].added, 1000);
    const BookmarkNode& article = nodes[2];
    EXPECT_EQ(article.added, 2000);
    EXPECT_EQ(article.visited, 3000);
    EXPECT_EQ(article.tags, (std::vector<std::string>{"later", "news"}));
    EXPECT_EQ(article.keyword, "art");
    EXPECT_EQ(article.description, "Worth a second look");
    EXPECT_EQ(nodes[3].kind, Kind::Separator);
    EXPECT_TRUE(nodes[5].toolbar && !nodes[5].unfiled);
    EXPECT_TRUE(nodes[7].unfiled && !nodes[7].toolbar);
    // The tags are kept in a root folder of their own, which must feed the article's tags without
    // turning up as a folder.
    EXPECT_EQ(
        std::count_if(nodes.begin(), nodes.end(), [](const BookmarkNode& n) { return n.title == "tags"; }),
        0);
}

TEST(PlacesDatabaseReader, showsTheRootFoldersOnlyWithChildren)
{
    TempDir folder;
    const std::string path = (folder.path() / "places.sqlite").string();
    {
        PlacesDatabaseMaker places(path);
        places.addBookmark(PlacesDatabaseMaker::Mobile, "Phone", "https://phone.example/");
    }
    const SourceReading reading = readPlacesDatabase(path);
    EXPECT_EQ(sourceRows(reading.tree),
              (std::vector<SourceRow>{{"Mobile Bookmarks", "Phone", "https://phone.example/"}}));
    // The root, the Mobile Bookmarks folder and its bookmark. The toolbar and unfiled roots are
    // empty here and must add no node.
    EXPECT_EQ(reading.tree.nodes().size(), 3u);
}

TEST(PlacesDatabaseReader, readsWhatARunningFirefoxHasOnlyInItsWal)
{
    TempDir folder;
    const std::string path = (folder.path() / "places.sqlite").string();
    // Stays open until the end of the test, unlike the makers closed in an inner block elsewhere.
    // Closing it would release the lock and let SQLite move the -wal's content into the main file.
    PlacesDatabaseMaker places(path); // still open, holding its exclusive lock
    places.addBookmark(PlacesDatabaseMaker::Menu, "Newest", "https://new.example/");
    // Makes sure that the case is the intended one: with an empty -wal, the reading below would
    // say nothing about it.
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);

    const SourceReading reading = readPlacesDatabase(path);
    EXPECT_EQ(sourceRows(reading.tree), (std::vector<SourceRow>{{"", "Newest", "https://new.example/"}}));
}

struct BrokenDatabaseRow {
    const char* name;
    // Called with a fresh temporary folder for each row. The path it gives need not exist, as the
    // missing-file rows show.
    std::function<std::string(const fs::path& folder)> make; // gives the path to read
    std::string message;
};

// The maker is a local, so the database is closed by the time the caller has the path and may
// change the files.
std::string closedDatabase(const fs::path& folder)
{
    const fs::path path = folder / "places.sqlite";
    PlacesDatabaseMaker places(path.string());
    fillOneOfEach(places);
    return path.string();
}

TEST(PlacesDatabaseReader, namesWhatIsWrong)
{
    // A fixed seed gives the same noise on each run, so the file cannot by chance begin with
    // SQLite's header in one run and not in another.
    std::mt19937 random(7);
    std::string noise(65536, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const BrokenDatabaseRow rows[] = {
        {"missing: no such file", [](const fs::path& f) { return (f / "places.sqlite").string(); },
         "No such file or directory"},
        {"missing: a path under a regular file",
         [](const fs::path& f) {
             // A regular file used as a folder makes the system fail with a different error than a
             // missing file, and the message has to keep the two apart.
             writeFile(f / "file", "x");
             return (f / "file" / "places.sqlite").string();
         },
         "Not a directory"},
        {"missing -wal of a WAL database",
         [](const fs::path& f) {
             const std::string path = closedDatabase(f);
             // The header still marks the database as WAL, and without the -wal its newest content
             // may be lost, so an error is expected and not a shorter tree.
             fs::remove(path + "-wal");
             return path;
         },
         "places.sqlite-wal is missing"},
        {"not SQLite: text",
         [](const fs::path& f) {
             writeFile(f / "places.sqlite", std::string(4096, 'x'));
             return (f / "places.sqlite").string();
         },
         "not an SQLite database, or an encrypted one"},
        {"encrypted: no header, bytes like noise",
         [&](const fs::path& f) {
             writeFile(f / "places.sqlite", noise);
             return (f / "places.sqlite").string();
         },
         "not an SQLite database, or an encrypted one"},
        {"corrupt: the pages after the first overwritten",
         [](const fs::path& f) {
             const std::string path = closedDatabase(f);
             std::string bytes = bytesOf(path);
             // The first 4096 bytes stay, with the SQLite header in them, so the file still passes
             // as a database and fails only when its later pages are read. The offset needs a file
             // of at least that size.
             std::fill(bytes.begin() + 4096, bytes.end(), '\x5A');
             writeFile(path, bytes);
             // Empties the -wal, so that no intact copy of a page there can hide the damage.
             // Removing it would bring up the missing -wal error instead.
             writeFile(path + "-wal", "");
             return path;
         },
         "corrupt SQLite database"},
        {"another SQLite database",
         [](const fs::path& f) {
             const fs::path path = f / "other.sqlite";
             // The maker is a temporary, closed at the end of this statement. What remains is a
             // sound SQLite file that lacks only the bookmarks table.
             PlacesDatabaseMaker(path.string()).run("DROP TABLE moz_bookmarks");
             return path.string();
         },
         "not a Firefox places database"},
        {"an empty file",
         [](const fs::path& f) {
             // SQLite takes a file of no bytes as a database without tables, so the complaint is
             // about the missing Firefox tables and not about the format.
             writeFile(f / "places.sqlite", "");
             return (f / "places.sqlite").string();
         },
         "not a Firefox places database"},
    };
    for (const BrokenDatabaseRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir folder;
        // Made outside the checked call, so that a failure in preparing the files is not taken for
        // the expected error.
        const std::string path = row.make(folder.path());
        expectSourceReadError([&] { readPlacesDatabase(path); }, row.message);
    }
}

// A backup of the same bookmarks as fillOneOfEach's, in the form Firefox writes: the places root
// holding its roots, each item with its typeCode, times in microseconds.
json backupOfOneOfEach()
{
    // Takes seconds and writes microseconds: 2000 becomes 2000000000. The guid, id and index are
    // the same in each item, so the order of the bookmarks is held by the children arrays alone.
    auto item = [](int typeCode, const std::string& title, std::int64_t added) {
        return json{{"guid", "g"},
                    {"title", title},
                    {"index", 0},
                    {"dateAdded", added * 1000000},
                    {"lastModified", added * 1000000},
                    {"id", 1},
                    {"typeCode", typeCode}};
    };
    auto bookmark = [&](const std::string& title, const std::string& uri, std::int64_t added = 0) {
        json b = item(1, title, added);
        b["type"] = "text/x-moz-place";
        b["uri"] = uri;
        return b;
    };
    auto container = [&](const std::string& title, const std::string& root, std::vector<json> children,
                         std::int64_t added = 0) {
        json c = item(2, title, added);
        c["type"] = "text/x-moz-place-container";
        // The root and children keys are left out when empty. The mobile root below therefore has
        // no children key at all, and the reader has to accept that.
        if (!root.empty())
            c["root"] = root;
        if (!children.empty())
            c["children"] = std::move(children);
        return c;
    };
    json article = bookmark("Article", "https://example.org/a", 2000);
    // One string with commas, where the database stores each tag by itself. Both must end as the
    // same list.
    article["tags"] = "later,news";
    article["keyword"] = "art";
    json separator = item(3, "", 0);
    separator["type"] = "text/x-moz-place-separator";
    json reading =
        container("Reading", "", {article, separator, bookmark("Most Visited", "place:sort=8")}, 1000);
    // The roots' own titles, such as "toolbar", differ from the names expected in the tree, such
    // as "Bookmarks Toolbar", so the names cannot be copied from here. The tags root lists the
    // article a second time, and that entry must give neither a node nor a count in leftOut.
    return container(
        "", "placesRoot",
        {container("menu", "bookmarksMenuFolder", {reading, bookmark("Top", "https://top.example/")}),
         container("toolbar", "toolbarFolder", {bookmark("On the bar", "https://bar.example/")}),
         container("tags", "tagsFolder", {container("news", "", {bookmark("", "https://example.org/a")})}),
         container("unfiled", "unfiledBookmarksFolder", {bookmark("Unsorted", "https://unfiled.example/")}),
         container("mobile", "mobileFolder", {})});
}

TEST(FirefoxBackupReader, givesTheTreeOfTheDatabaseOfTheSameBookmarks)
{
    TempDir folder;
    const SourceReading fromDatabase = readPlacesDatabase(closedDatabase(folder.path()));
    // A backup keeps neither visits nor, since Firefox dropped them, descriptions.
    std::vector<BookmarkNode> expected = fromDatabase.tree.nodes();
    // Clears only what the backup cannot hold. Dates, tags, keyword, parents and order stay in the
    // comparison.
    for (BookmarkNode& node : expected) {
        node.visited.reset();
        node.description.reset();
    }

    const std::string backup = backupOfOneOfEach().dump();
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {{"the Library's Backup .json", backup}, {"bookmarkbackups' .jsonlz4", jsonlz4Of(backup)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SourceReading reading = readFirefoxBackup(row.bytes);
        // Compares whole nodes, parent and depth included, so the layout has to match the
        // database's as well as the bookmarks.
        EXPECT_EQ(reading.tree.nodes(), expected);
        EXPECT_EQ(reading.leftOut, fromDatabase.leftOut);
    }
}

TEST(FirefoxBackupReader, keepsARootAFolderWhateverItsTypeSays)
{
    json backup = backupOfOneOfEach();
    // Index 1 is the toolbar in the order the backup lists its roots, after the menu at 0. Type 3
    // is the one the separators carry.
    backup["children"][1]["typeCode"] = 3; // the toolbar root as a separator
    const SourceReading reading = readFirefoxBackup(backup.dump());
    const std::vector<BookmarkNode>& nodes = reading.tree.nodes();
    const auto toolbar =
        std::find_if(nodes.begin(), nodes.end(), [](const BookmarkNode& n) { return n.toolbar; });
    // An ASSERT, because the lines below dereference the iterator.
    ASSERT_NE(toolbar, nodes.end());
    EXPECT_EQ(toolbar->kind, Kind::Folder);
    // Nodes are in document order, so the one right after a folder is its first child. This shows
    // that the toolbar kept its content and not just its kind.
    EXPECT_EQ(std::string(toolbar[1].url), "https://bar.example/");
}

TEST(FirefoxBackupReader, namesWhatIsWrong)
{
    const std::string backup = backupOfOneOfEach().dump();
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } rows[] = {
        {"jsonlz4: size field larger than the data can give", jsonlz4Of(backup, 0x7FFFFFFF),
         "size field lies"},
        {"jsonlz4: size field a byte short", jsonlz4Of(backup, static_cast<std::int64_t>(backup.size()) - 1),
         "size field lies"},
        {"jsonlz4: size field a byte long", jsonlz4Of(backup, static_cast<std::int64_t>(backup.size()) + 1),
         "size field lies"},
        {"jsonlz4: the header alone", std::string("mozLz40\0\5\0\0\0", 12), "size field lies"},
        {"jsonlz4: the magic cut short", std::string("mozLz40\0\5", 9), "truncated jsonlz4 file"},
        {"jsonlz4: truncated JSON inside", jsonlz4Of(backup.substr(0, 100)), "truncated JSON at byte 100"},
        {"json: truncated", backup.substr(0, 50), "truncated JSON at byte 50"},
        {"json: not a backup", R"({"roots": {}})", "not a Firefox bookmarks backup"},
        {"json: an array", "[]", "not a Firefox bookmarks backup"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expectSourceReadError([&] { readFirefoxBackup(row.bytes); }, row.message);
    }
}

} // namespace
