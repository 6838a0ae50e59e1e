// The csv export read back with a strict RFC 4180 reader.
#include "CsvReader.h"
#include "ExportTrees.h"
#include "ExportWriters.h"
#include "IsoDateReading.h"
#include "TreeEdits.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <utility>

namespace {

using Kind = BookmarkNode::Kind;

// The names stand in the same order as the Column enumerators; a column added or moved in one must
// be changed in the other.
const CsvRecord Header = {"folder",  "title", "url",     "added",      "modified",
                          "visited", "tags",  "keyword", "description"};
// An unscoped enum, so that a column can index a record directly: Folder is 0 and Description is
// 8.
enum Column { Folder, Title, Url, Added, Modified, Visited, Tags, Keyword, Description };

std::vector<CsvRecord> exportedRecords(const BookmarkTree& tree, ExportOptions options = {})
{
    // Reading with the strict reader makes each test that calls this helper check the csv's syntax
    // as well, since bad quoting or line ends throw.
    const std::vector<CsvRecord> records = readCsv(writeExport(tree, ExportFormat::Csv, options));
    EXPECT_FALSE(records.empty());
    EXPECT_EQ(records.front(), Header);
    // The header is dropped after it is checked, so index 0 is the first bookmark in the callers.
    return {records.begin() + 1, records.end()};
}

TEST(CsvExport, everyBookmarkIsARowWithItsFolderTitleAndUrl)
{
    BookmarkTree tree = hostileTree();
    // Titles with "/" and "\" in them, nested, so that the folder column must keep them apart.
    const std::size_t slash = tree.add(BookmarkTree::Root, folderNode("a/b"));
    // Joined without escaping, the folder "a/b" and the folder "b" inside "a" would both give the
    // path "a/b". The title ending in a backslash checks that the escape character is itself kept
    // apart from the separator.
    const std::size_t inner = tree.add(slash, folderNode("c\\"));
    tree.add(inner, bookmarkNode("in c\\", "https://example.com/c"));
    const std::size_t plain = tree.add(BookmarkTree::Root, folderNode("a"));
    const std::size_t b = tree.add(plain, folderNode("b"));
    tree.add(b, bookmarkNode("in a then b", "https://example.com/ab"));
    tree.add(BookmarkTree::Root, separatorNode());
    tree.add(BookmarkTree::Root, bookmarkNode("at the top", "https://example.com/top"));

    const std::vector<CsvRecord> rows = exportedRecords(tree);
    // Counts the csv rows apart from the node index, because folders and separators have no row.
    // The rows must therefore come in node order.
    std::size_t row = 0;
    const std::vector<BookmarkNode> nodes = tree.nodes();
    for (std::size_t i = 0; i < tree.size(); ++i) {
        if (nodes[i].kind != Kind::Bookmark)
            continue;
        // Has to stop the test before the next line indexes past the last row.
        ASSERT_LT(row, rows.size());
        const CsvRecord& record = rows[row++];
        ASSERT_EQ(record.size(), Header.size());
        EXPECT_EQ(record[Title], std::string_view(nodes[i].title));
        EXPECT_EQ(record[Url], std::string_view(nodes[i].url));
        EXPECT_EQ(record[Folder], folderPath(tree, i));
        // The folder column names the bookmark's own folder and no other; the one path two folders
        // share is "", the root's and an untitled top folder's, and the root comes first.
        const std::optional<BookmarkTree> folder = selectFolder(tree, record[Folder]);
        ASSERT_TRUE(folder) << record[Folder];
        // An empty path selects the root even for a bookmark in an untitled top folder, so the
        // expected title and size are then the root's, not the parent's.
        const bool inRoot = record[Folder].empty();
        EXPECT_EQ(folder->root().title, inRoot ? tree.root().title : nodes[nodes[i].parent].title);
        // A folder's subtree is one run of nodes that starts at the folder itself, so its size is
        // the end less the index. A folder at index 5 holding one bookmark ends at 7, and the
        // selected tree has 2 nodes.
        EXPECT_EQ(folder->size(), tree.subtreeEnd(inRoot ? BookmarkTree::Root : nodes[i].parent) -
                                      (inRoot ? BookmarkTree::Root : nodes[i].parent));
    }
    // The loop shows that no bookmark lacks a row; this shows that no row is left over.
    EXPECT_EQ(row, rows.size());
}

// The json writes each date as the same text as the csv: one row of this table checks both.
TEST(CsvExport, datesAreIsoUtcAndTheJsonHasTheSame)
{
    struct Row {
        const char* name;
        std::optional<std::int64_t> written;
        std::optional<std::int64_t> seconds; // nullopt: the column stays empty, the json has no key
    };
    // The unit is told from the size of the number. 253402300799 is still seconds, 1682942400123
    // is divided by 1000 and 1523996194943160 by 1000000, both dropping the remainder. Values that
    // fit no unit count as no date.
    const Row rows[] = {
        {"nominal: seconds", 1682942400, 1682942400},
        {"quirk: 0 is Netscape's never", 0, std::nullopt},
        {"edge: the second after 1970 began", 1, 1},
        {"edge: before 1970", -86400, -86400},
        {"edge: the last second of the year 9999", 253402300799, 253402300799},
        {"quirk: milliseconds", 1682942400123, 1682942400},
        {"quirk: microseconds (Google Bookmarks)", 1523996194943160, 1523996194},
        {"robustness: no date at all", std::numeric_limits<std::int64_t>::max(), std::nullopt},
        {"robustness: far before the year 0", std::numeric_limits<std::int64_t>::min(), std::nullopt},
        {"nominal: absent", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        BookmarkTree tree;
        BookmarkNode bookmark = bookmarkNode("t", "https://example.com/");
        // All three dates get the same value, so the row's case is tried in each date column.
        bookmark.added = bookmark.modified = bookmark.visited = row.written;
        tree.add(BookmarkTree::Root, bookmark);
        const std::vector<CsvRecord> records = exportedRecords(tree);
        ASSERT_EQ(records.size(), 1u) << row.name;
        const nlohmann::json json = nlohmann::json::parse(writeExport(tree, ExportFormat::Json, {}));
        const nlohmann::json& object = json.at("children").at(0);
        // The first pair is spelled out to fix the element type; the other two, being bare braces,
        // take theirs from it.
        for (const auto& [column, key] :
             {std::pair{Added, "added"}, {Modified, "modified"}, {Visited, "visited"}}) {
            const std::string& date = records[0][column];
            if (row.seconds) {
                // The text is read back into seconds, so the table can hold plain numbers instead
                // of formatted dates.
                EXPECT_EQ(secondsOfIsoDate(date), row.seconds) << row.name << ": " << date;
            } else {
                EXPECT_EQ(date, "") << row.name;
            }
            if (!row.seconds) {
                EXPECT_FALSE(object.contains(key)) << row.name << ": " << object;
                continue;
            }
            // Must come before the lookup below: on a const json object, operator[] with a key
            // that is absent is undefined behaviour.
            ASSERT_TRUE(object.contains(key)) << row.name;
            EXPECT_EQ(object[key], date) << row.name << ": the json and the csv differ";
        }
    }
}

BookmarkTree fullyDescribedBookmark()
{
    BookmarkTree tree;
    BookmarkNode bookmark = bookmarkNode("t", "https://example.com/");
    bookmark.added = 1682942400;
    bookmark.modified = 1682942401;
    bookmark.visited = 1682942402;
    // One tag holds a comma and one holds quotes, the characters that matter both to the joining
    // of tags and to the quoting of the field.
    bookmark.tags = {"one", "two, with comma", "three \"quoted\""};
    bookmark.keyword = "kw";
    bookmark.description = "first line\nsecond line, with \"quotes\"\r\nthird";
    tree.add(BookmarkTree::Root, bookmark);
    return tree;
}

TEST(CsvExport, tagsKeywordAndDescription)
{
    const std::vector<CsvRecord> records = exportedRecords(fullyDescribedBookmark());
    ASSERT_EQ(records.size(), 1u);
    // Tags are joined with a bare comma and a comma within a tag is not marked, so these three
    // tags read back as text with four comma-separated pieces.
    EXPECT_EQ(records[0][Tags], "one,two, with comma,three \"quoted\"");
    EXPECT_EQ(records[0][Keyword], "kw");
    // Both kinds of line break, LF and CRLF, must come back unchanged from inside the quoted
    // field.
    EXPECT_EQ(records[0][Description], "first line\nsecond line, with \"quotes\"\r\nthird");
}

// Fields are scanned for what must be quoted in steps of several bytes: each such character is
// found first, in the middle and last, in fields shorter than a step, one long and longer.
TEST(CsvExport, aQuotingCharacterAnywhereInAFieldIsQuoted)
{
    // The lengths lie at and around 8, 16 and 32. The positions for length 8 are 0, 4 and 7; for
    // length 1 all three are 0, and the title is the quoting character alone.
    for (const char quoting : {',', '"', '\n', '\r'})
        for (const std::size_t length : {1, 7, 8, 15, 16, 17, 31, 32, 33})
            for (const std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
                std::string title(length, 'a');
                title[at] = quoting;
                BookmarkTree tree;
                tree.add(BookmarkTree::Root, bookmarkNode(title, "https://example.com/"));
                // A missed character shows up here: an unquoted comma splits the title in two, and
                // an unquoted quote or line break makes the reader throw or gives other records.
                const std::vector<CsvRecord> records = exportedRecords(tree);
                ASSERT_EQ(records.size(), 1u) << length << " " << at;
                // The character is printed as its number, since a raw line break would garble the
                // message.
                EXPECT_EQ(records[0][Title], title) << int(quoting) << " " << length << " " << at;
            }
}

TEST(CsvExport, removeDatesLeavesTheDateColumnsEmpty)
{
    ExportOptions options;
    // The bookmark has all three dates set, so empty columns can come only from this option.
    options.removeDates = true;
    const std::vector<CsvRecord> records = exportedRecords(fullyDescribedBookmark(), options);
    ASSERT_EQ(records.size(), 1u);
    for (const Column column : {Added, Modified, Visited})
        EXPECT_EQ(records[0][column], "");
    // A field that is not a date must survive the option.
    EXPECT_EQ(records[0][Keyword], "kw");
}

TEST(CsvExport, byteOrderMarkOnlyWhenAsked)
{
    // The UTF-8 byte order mark, three bytes long.
    constexpr std::string_view Mark = "\xEF\xBB\xBF";
    const BookmarkTree tree = fullyDescribedBookmark();
    ExportOptions options;
    EXPECT_FALSE(writeExport(tree, ExportFormat::Csv, options).starts_with(Mark));
    options.bom = true;
    const std::string csv = writeExport(tree, ExportFormat::Csv, options);
    ASSERT_TRUE(csv.starts_with(Mark));
    // The mark is cut off before reading, so that the first header field compares equal to
    // "folder". The view points into csv, which must outlive the call.
    const std::vector<CsvRecord> records = readCsv(std::string_view(csv).substr(Mark.size()));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], Header);
}

// Each field in turn holds the text: the plain csv keeps it exactly, the csv for spreadsheets
// puts a "'" before it when it starts as a formula would.
TEST(CsvExport, theCsvForSpreadsheetsGuardsFormulasAndThePlainCsvKeepsThem)
{
    struct Row {
        const char* name;
        Column column;
        std::string text;
        bool guarded;
    };
    // The first character alone decides: "=1+2" is guarded, while "a=1" and " =1" are not,
    // although both contain the "=".
    const Row rows[] = {
        {"nominal: = in a title", Title, "=1+2", true},
        {"nominal: + in a folder's title", Folder, "+SUM(A1:A9)", true},
        {"nominal: - in a keyword", Keyword, "-2+3", true},
        {"nominal: @ in a description", Description, "@SUM(1,2)", true},
        {"nominal: TAB first in a tag", Tags, "\t=1", true},
        {"robustness: CR first, quoted as well", Title, "\r=1", true},
        {"robustness: a formula with quotes and commas", Title, "=HYPERLINK(\"http://x.example\",\"a, b\")",
         true},
        {"nominal: = after the first character", Title, "a=1", false},
        {"nominal: a space first", Title, " =1", false},
        {"nominal: a URL", Url, "https://example.com/?a=-1", false},
    };
    constexpr std::string_view Mark = "\xEF\xBB\xBF";
    for (const Row& row : rows) {
        BookmarkTree tree;
        // The text becomes the title of a top folder, so the folder column is that title alone
        // with no parent's path before it.
        const std::size_t folder =
            tree.add(BookmarkTree::Root, folderNode(row.column == Folder ? row.text : "folder"));
        BookmarkNode bookmark = bookmarkNode(row.column == Title ? row.text : "title",
                                             row.column == Url ? row.text : "https://example.com/");
        bookmark.added = 1682942400;
        if (row.column == Tags)
            bookmark.tags = {row.text, "second"};
        if (row.column == Keyword)
            bookmark.keyword = row.text;
        if (row.column == Description)
            bookmark.description = row.text;
        tree.add(folder, bookmark);
        // The guard goes once before the whole joined column, not before each tag: the tab row is
        // expected as "'", the tab and then "=1,second".
        const std::string expected = row.column == Tags ? row.text + ",second" : row.text;

        const std::vector<CsvRecord> plain = exportedRecords(tree);
        ASSERT_EQ(plain.size(), 1u) << row.name;
        EXPECT_EQ(plain[0][row.column], expected) << row.name << ": the plain csv";

        // The options are left at their defaults, so the mark belongs to this format and does not
        // wait for the bom option.
        const std::string csv = writeExport(tree, ExportFormat::SpreadsheetCsv, {});
        ASSERT_TRUE(csv.starts_with(Mark)) << row.name;
        const std::vector<CsvRecord> records = readCsv(std::string_view(csv).substr(Mark.size()));
        // Read without the helper, the header is still record 0, so the bookmark is records[1]
        // here but plain[0] above.
        ASSERT_EQ(records.size(), 2u) << row.name;
        EXPECT_EQ(records[0], Header) << row.name;
        EXPECT_EQ(records[1][row.column], (row.guarded ? "'" : "") + expected) << row.name;
        EXPECT_EQ(records[1][Added], "2023-05-01T12:00:00Z") << row.name;
        // Looks at a column the row did not fill: the URL when the text is in the title, otherwise
        // the title.
        EXPECT_EQ(records[1][row.column == Title ? Url : Title], plain[0][row.column == Title ? Url : Title])
            << row.name << ": the other fields as in the plain csv";
    }
}

TEST(CsvExport, aTreeWithNoBookmarksIsTheHeaderAlone)
{
    BookmarkTree tree;
    // The inner call returns the new folder's index, which is the parent for the separator, so the
    // tree has nodes but nothing to write a row for.
    tree.add(tree.add(BookmarkTree::Root, folderNode("empty")), separatorNode());
    EXPECT_TRUE(exportedRecords(tree).empty());
}

TEST(CsvExport, aHundredThousandNestedFolders)
{
    // Nesting this deep could exhaust the stack of a writer that called itself once per folder.
    const BookmarkTree tree = deeplyNestedTree(DeepNesting);
    const std::vector<CsvRecord> records = exportedRecords(tree);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0][Title], "bottom");
    // The root is node 0 and the nested folders are 1 to DeepNesting, so the bookmark at the
    // bottom is the node after them.
    EXPECT_EQ(records[0][Folder], folderPath(tree, DeepNesting + 1));
    // One character for each folder title and a separator between neighbours: three folders would
    // give 5 characters, such as "a/a/a".
    EXPECT_EQ(records[0][Folder].size(), 2 * DeepNesting - 1);
    EXPECT_EQ(records[1][Folder], "");
}

} // namespace
