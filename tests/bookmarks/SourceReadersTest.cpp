// The readers of XBEL, Pinboard JSON, the services' CSV and HTML exports and plain URL lists, on
// small inputs that each show one way those files are written, and the errors that name what is
// wrong with a broken file.
#include "NodeRows.h"
#include "PinboardReader.h"
#include "ServiceCsvReader.h"
#include "ServiceHtmlReader.h"
#include "SourceReadError.h"
#include "SourceValues.h"
#include "TreeText.h"
#include "UriListReader.h"
#include "XbelReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Kind = BookmarkNode::Kind;
using Reader = std::function<BookmarkTree(std::string_view)>;

// These wrappers fix the kind, so each table row can hold a reader of one argument. The kind is
// given and not recognized from the header, which lets the error rows feed a reader a header that
// does not fit it.
BookmarkTree readRaindrop(std::string_view bytes)
{
    return readServiceCsv(bytes, SourceKind::RaindropCsv);
}
BookmarkTree readPocketCsv(std::string_view bytes)
{
    return readServiceCsv(bytes, SourceKind::PocketCsv);
}
BookmarkTree readInstapaperCsv(std::string_view bytes)
{
    return readServiceCsv(bytes, SourceKind::InstapaperCsv);
}

// An input written out in full and every node it must give.
struct StructureRow {
    const char* name;
    Reader read;
    // Raw bytes, not necessarily UTF-8: one XBEL row holds E9 for é, as its declared ISO-8859-1
    // writes it.
    std::string input;
    // The complete result and not a sample, with each folder standing directly before what it
    // holds.
    std::vector<NodeRow> expected;
};

class SourceStructure : public testing::TestWithParam<StructureRow>
{
};

// Compares the whole list at once, so an extra node, a missing one or a changed order fails as
// surely as a wrong title.
TEST_P(SourceStructure, givesTheFoldersTitlesAndUrlsInOrder)
{
    EXPECT_EQ(nodeRows(GetParam().read(GetParam().input)), GetParam().expected);
}

// The order expected is that of the tree, which can differ from the input's. In the Pocket CSV row
// A is unread, B archived and C unread: the folder Unread is made for A and takes C too, so C
// comes before Read Archive and B. Entries without an address give no node, and runs of whitespace
// in titles become one space. The byte-order mark in the Raindrop row is a literal of its own,
// because the f of "folder" is a hex digit and would be read into the escape before it.
const StructureRow StructureRows[] = {
    {"xbel: nested folders, separator, document title left out",
     readXbel,
     R"(<?xml version="1.0"?><!DOCTYPE xbel><xbel version="1.0"><title>Mine</title>
        <folder folded="no"><title>Dev</title>
          <bookmark href="https://a.example/"><title>A</title></bookmark>
          <separator/>
          <folder><title>Deep</title><bookmark href="https://b.example/"><title>B</title></bookmark></folder>
        </folder>
        <bookmark href="https://c.example/"><title>C</title></bookmark></xbel>)",
     {{Kind::Folder, "", "Dev", ""},
      {Kind::Bookmark, "Dev", "A", "https://a.example/"},
      {Kind::Separator, "Dev", "", ""},
      {Kind::Folder, "Dev", "Deep", ""},
      {Kind::Bookmark, "Dev/Deep", "B", "https://b.example/"},
      {Kind::Bookmark, "", "C", "https://c.example/"}}},
    {"xbel: entities, CDATA and whitespace of titles as a page shows them",
     readXbel,
     "<xbel><bookmark href=\"https://a.example/?a=1&amp;b=2\"><title>\n  R&amp;D\n  <![CDATA[<notes>]]> "
     "</title>"
     "</bookmark></xbel>",
     {{Kind::Bookmark, "", "R&D <notes>", "https://a.example/?a=1&b=2"}}},
    {"xbel: a declared encoding other than UTF-8",
     readXbel,
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xbel><bookmark href=\"https://caf\xE9.example/\">"
     "<title>Caf\xE9</title></bookmark></xbel>",
     {{Kind::Bookmark, "", "Caf\u00e9", "https://caf\u00e9.example/"}}},
    {"xbel: KDE metadata, device separators with titles and an alias give nothing more",
     readXbel,
     R"(<xbel xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks">
        <info><metadata owner="http://www.kde.org"><title>not a title</title></metadata></info>
        <bookmark href="file:///home/u"><title>Home</title><info><metadata owner="x">
          <bookmark:icon name="user-home"/><bookmark href="file:///inner"/></metadata></info></bookmark>
        <separator href="/dev/sda1"><title>Disk</title><info/></separator>
        <alias ref="b1"/></xbel>)",
     {{Kind::Bookmark, "", "Home", "file:///home/u"}, {Kind::Separator, "", "", ""}}},
    {"xbel: an empty folder, a folder with no title and a bookmark with no href",
     readXbel,
     R"(<xbel><folder/><folder><bookmark href="https://a.example/"/></folder><bookmark><title>x</title></bookmark></xbel>)",
     {{Kind::Folder, "", "", ""},
      {Kind::Folder, "", "", ""},
      {Kind::Bookmark, "", "", "https://a.example/"}}},
    {"xbel: a folder's title that comes after its first bookmark is not its title",
     readXbel,
     R"(<xbel><folder><bookmark href="https://a.example/"/><title>late</title></folder></xbel>)",
     {{Kind::Folder, "", "", ""}, {Kind::Bookmark, "", "", "https://a.example/"}}},
    {"pinboard: a flat list with escaped slashes, entries without href left out",
     readPinboard,
     R"([{"href":"https:\/\/a.example\/x","description":"A \u00e9","tags":"t1 t2"},{"description":"none"},
         {"href":"https://b.example/","description":"B"}])",
     {{Kind::Bookmark, "", "A é", "https://a.example/x"}, {Kind::Bookmark, "", "B", "https://b.example/"}}},
    {"pocket csv: each status a folder, named as the HTML export names it",
     readPocketCsv,
     "title,url,time_added,tags,status\r\nA,https://a.example/,1,,unread\r\nB,https://b.example/"
     ",2,,archive\r\n"
     "C,https://c.example/,3,,unread\r\n",
     {{Kind::Folder, "", "Unread", ""},
      {Kind::Bookmark, "Unread", "A", "https://a.example/"},
      {Kind::Bookmark, "Unread", "C", "https://c.example/"},
      {Kind::Folder, "", "Read Archive", ""},
      {Kind::Bookmark, "Read Archive", "B", "https://b.example/"}}},
    {"csv: quoted fields hold commas, doubled quotes and line breaks",
     readInstapaperCsv,
     "URL,Title,Selection,Folder,Timestamp\n"
     "https://a.example/,\"Say \"\"hi\"\", then\nleave\",,Unread,1\n"
     "https://b.example/,\"B, too\",\"quoted\nselection\",\"My, folder\",2",
     {{Kind::Folder, "", "Unread", ""},
      {Kind::Bookmark, "Unread", "Say \"hi\", then leave", "https://a.example/"},
      {Kind::Folder, "", "My, folder", ""},
      {Kind::Bookmark, "My, folder", "B, too", "https://b.example/"}}},
    {"raindrop csv: columns found by name in any order, rows with no folder at the top",
     readRaindrop,
     "\xEF\xBB\xBF"
     "folder,url,id,title,note,excerpt,tags,created\n"
     ",https://a.example/,1,A,,,,2023-01-02T03:04:05.000Z\n"
     "Reading,https://b.example/,2,B,,,,\n",
     {{Kind::Bookmark, "", "A", "https://a.example/"},
      {Kind::Folder, "", "Reading", ""},
      {Kind::Bookmark, "Reading", "B", "https://b.example/"}}},
    {"pocket html: each heading a folder of the links under it",
     readServiceHtml,
     "<h1>Unread</h1><ul><li><a href=\"https://a.example/?x=1&amp;y=2\" time_added=\"5\" tags=\"\">A\n  "
     "title</a></li></ul>"
     "<h1>Read Archive</h1><ul><li><a href=\"https://b.example/\">B</a></li></ul>",
     {{Kind::Folder, "", "Unread", ""},
      {Kind::Bookmark, "Unread", "A title", "https://a.example/?x=1&y=2"},
      {Kind::Folder, "", "Read Archive", ""},
      {Kind::Bookmark, "Read Archive", "B", "https://b.example/"}}},
    {"instapaper html: list items left open, a link never closed",
     readServiceHtml,
     "<h1>Starred</h1><ol><li><a href=\"https://a.example/\">A</a><li><a href=\"https://b.example/\">B",
     {{Kind::Folder, "", "Starred", ""},
      {Kind::Bookmark, "Starred", "A", "https://a.example/"},
      {Kind::Bookmark, "Starred", "B", "https://b.example/"}}},
    {"uri list: comments, blank lines and CR LF line ends",
     readUriList,
     "# saved\r\nhttps://a.example/\r\n\r\n  mailto:x@example.org  \n#https://not.example/\nftp://b.example/",
     {{Kind::Bookmark, "", "https://a.example/", "https://a.example/"},
      {Kind::Bookmark, "", "mailto:x@example.org", "mailto:x@example.org"},
      {Kind::Bookmark, "", "ftp://b.example/", "ftp://b.example/"}}},
};

// SourceErrors uses the prefix Readers as well; the suites' own names keep the two apart.
INSTANTIATE_TEST_SUITE_P(Readers, SourceStructure, testing::ValuesIn(StructureRows),
                         [](const auto& info) { return testName(info.param.name); });

// Dates, tags and descriptions, which the rows above leave out.
TEST(SourceDetails, xbelKeepsDescriptionAndTimes)
{
    // The bookmark gives one instant in three notations: in UTC, with an offset of two hours, and
    // as seconds since 1970. The folder has a date alone.
    const BookmarkTree tree = readXbel(
        R"(<xbel><folder added="2004-05-12"><title>F</title><bookmark href="https://a.example/"
           added="2004-05-12T10:20:30Z" modified="2004-05-12T12:20:30+02:00" visited="1084357230">
           <title>A</title><desc>  what it is
           about </desc></bookmark></folder></xbel>)");
    const std::vector<BookmarkNode> folders = nodesOf(tree, Kind::Folder);
    const std::vector<BookmarkNode> bookmarks = nodesOf(tree, Kind::Bookmark);
    // Both sizes are asserted because the checks below index the first element.
    ASSERT_EQ(folders.size(), 1u);
    ASSERT_EQ(bookmarks.size(), 1u);
    // A date with no time is midnight UTC: 2004-05-12T00:00:00Z.
    EXPECT_EQ(folders[0].added, 1084320000);
    EXPECT_EQ(bookmarks[0].added, 1084357230);
    // 12:20:30 at +02:00 is 10:20:30Z, so it must equal the added time, which is 37230 seconds
    // after the folder's midnight.
    EXPECT_EQ(bookmarks[0].modified, 1084357230);
    EXPECT_EQ(bookmarks[0].visited, 1084357230);
    // Whitespace at both ends goes, and the line break with its indentation becomes a single
    // space.
    EXPECT_EQ(bookmarks[0].description, "what it is about");
}

// The DTD's default is folded="yes": only "no" shows a folder open.
TEST(SourceDetails, xbelFoldedFollowsTheDtdDefault)
{
    const BookmarkTree tree = readXbel(R"(<xbel><folder folded="no"><title>Open</title></folder>
        <folder><title>Default</title></folder><folder folded="yes"><title>Closed</title></folder></xbel>)");
    std::vector<bool> folded;
    // The folders come in document order, so the position of a wrong value tells which of the
    // three was misread.
    for (const BookmarkNode& folder : nodesOf(tree, Kind::Folder))
        folded.push_back(folder.folded);
    EXPECT_EQ(folded, (std::vector<bool>{false, true, true}));
}

// Each row is one service's way to write the same three details, and its input holds a single
// bookmark, so the loop can check the first node without searching.
TEST(SourceDetails, servicesKeepTagsTimesAndNotes)
{
    struct Row {
        const char* name;
        // Already read: the readers run while the array is being built. An exception from one of
        // them therefore ends the test before any row is compared.
        BookmarkTree tree;
        std::vector<std::string> tags;
        std::optional<std::int64_t> added;
        // nullopt demands that the node has no description at all, which is not the same as an
        // empty one.
        std::optional<std::string> description;
    };
    // The separators differ even within one service: Pocket writes bars in its CSV and commas in
    // its HTML. Two spaces between Pinboard tags make no empty tag, so "a  b" gives a and b, and
    // the space after Raindrop's comma is not part of the tag y. The Raindrop row leaves the note
    // empty, and the excerpt becomes the description. Its time loses the fraction:
    // 2023-01-02T03:04:05.000Z is 1672628645.
    const Row rows[] = {
        {"pinboard: tags split at spaces, ISO time, extended as description",
         readPinboard(
             R"([{"href":"https://a.example/","time":"2018-11-12T15:07:05Z","tags":"a  b","extended":"x"}])"),
         {"a", "b"},
         1542035225,
         "x"},
        {"pocket csv: tags split at bars, seconds",
         readPocketCsv(
             "title,url,time_added,tags,status\nA,https://a.example/,1616419496,web design|cool,unread\n"),
         {"web design", "cool"},
         1616419496,
         std::nullopt},
        {"raindrop csv: tags split at commas, ISO time, note as description",
         readRaindrop("id,title,note,excerpt,url,folder,tags,created\n"
                      "1,A,,the excerpt,https://a.example/,,\"x, y\",2023-01-02T03:04:05.000Z\n"),
         {"x", "y"},
         1672628645,
         "the excerpt"},
        {"instapaper csv: tags as a JSON array, selection as description",
         readInstapaperCsv("URL,Title,Selection,Folder,Timestamp,Tags\n"
                           "https://a.example/,A,picked,,1600000000,\"[\"\"one\"\",\"\"two words\"\"]\"\n"),
         {"one", "two words"},
         1600000000,
         "picked"},
        {"pocket html: tags split at commas, time_added",
         readServiceHtml("<a href=\"https://a.example/\" time_added=\"1585881748\" tags=\"a,b c\">A</a>"),
         {"a", "b c"},
         1585881748,
         std::nullopt},
    };
    for (const Row& row : rows) {
        // Adds the row's name to any failure in this turn of the loop, as the checks below would
        // otherwise look alike for every service.
        SCOPED_TRACE(row.name);
        const std::vector<BookmarkNode> bookmarks = nodesOf(row.tree, Kind::Bookmark);
        // Leaves the whole test and not just this row, so the rows after a wrong count are not
        // compared.
        ASSERT_EQ(bookmarks.size(), 1u);
        EXPECT_EQ(bookmarks[0].tags, row.tags);
        EXPECT_EQ(bookmarks[0].added, row.added);
        EXPECT_EQ(bookmarks[0].description, row.description);
    }
}

// Pocket's two exports of the same list give the same tree: folders, titles, URLs, tags and dates.
TEST(SourceDetails, pocketsCsvAndHtmlReadAlike)
{
    // Written to match the HTML below in content and not in form: the statuses unread and archive
    // stand for the headings Unread and Read Archive, and x|y stands for x,y. The second bookmark
    // has an empty tag field in both.
    const BookmarkTree fromCsv = readPocketCsv("title,url,time_added,tags,status\n"
                                               "A,https://a.example/,1585881748,x|y,unread\n"
                                               "B,https://b.example/,1585881749,,archive\n");
    const BookmarkTree fromHtml =
        readServiceHtml("<!DOCTYPE html><html><head><title>Pocket Export</title></head><body>"
                        "<h1>Unread</h1><ul><li><a href=\"https://a.example/\" time_added=\"1585881748\" "
                        "tags=\"x,y\">A</a></li></ul>"
                        "<h1>Read Archive</h1><ul><li><a href=\"https://b.example/\" "
                        "time_added=\"1585881749\" tags=\"\">B</a></li>"
                        "</ul></body></html>");
    // Covers folders, titles, URLs and their order. Tags and dates are not part of the rows and
    // are compared one by one below.
    EXPECT_EQ(nodeRows(fromCsv), nodeRows(fromHtml));
    const std::vector<BookmarkNode> csvBookmarks = nodesOf(fromCsv, Kind::Bookmark);
    const std::vector<BookmarkNode> htmlBookmarks = nodesOf(fromHtml, Kind::Bookmark);
    // The loop uses one index for both lists, so they must be equally long before it starts.
    ASSERT_EQ(csvBookmarks.size(), htmlBookmarks.size());
    for (std::size_t i = 0; i < csvBookmarks.size(); ++i) {
        EXPECT_EQ(csvBookmarks[i].tags, htmlBookmarks[i].tags);
        EXPECT_EQ(csvBookmarks[i].added, htmlBookmarks[i].added);
    }
}

// Tries parseTime directly, without a file around it, on what it accepts and what it must refuse.
TEST(SourceDetails, timesAsServicesWriteThem)
{
    struct Row {
        const char* text;
        // An optional, because no number is free to mean failure: -1 is a valid time, one second
        // before 1970.
        std::optional<std::int64_t> seconds;
    };
    // The offset is taken off to reach UTC: 17:07:05 at +02:00 and 10:07:05 at -0500 are both
    // 15:07:05Z, and a time with no zone counts as UTC. A fraction is cut and not rounded, so .999
    // adds nothing. 2000-02-29 exists, as a year divisible by 400 is a leap year. Month 13, hour
    // 25 and text after the Z refuse the whole value instead of giving the part that could be
    // read.
    const Row rows[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2018-11-12T15:07:05Z", 1542035225},
        {"2018-11-12T17:07:05.999+02:00", 1542035225},
        {"2018-11-12T10:07:05-0500", 1542035225},
        {"2018-11-12 15:07:05", 1542035225},
        {"2000-02-29", 951782400},
        {"1969-12-31T23:59:59Z", -1},
        {"1542035225", 1542035225},
        {"2018-13-01", std::nullopt},
        {"2018-11-12T25:00:00Z", std::nullopt},
        {"2018-11-12T15:07:05Zjunk", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(parseTime(row.text), row.seconds) << row.text;
}

// A broken input and the words that must appear in the error about it.
struct ErrorRow {
    const char* name;
    Reader read;
    std::string input;
    // Searched for anywhere in what(), so the wording around it may change without touching the
    // tests.
    std::string message; // a part of the error's message
};

class SourceErrors : public testing::TestWithParam<ErrorRow>
{
};

// Passes only if the reader throws SourceReadError. An exception of another type is not caught
// here and GoogleTest reports it as a failure, so the readers have to turn their parsers' own
// errors into this type.
TEST_P(SourceErrors, nameWhatIsWrong)
{
    try {
        GetParam().read(GetParam().input);
        // Reached only when nothing was thrown. FAIL records the failure and returns, so a reader
        // that accepts broken input cannot pass unnoticed.
        FAIL() << "no error";
    } catch (const SourceReadError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

const ErrorRow ErrorRows[] = {
    {"xbel: truncated", readXbel, "<xbel>\n<folder><title>F</title>\n<bookmark href=\"x\">",
     "invalid XML at line 3"},
    {"xbel: not well formed", readXbel, "<xbel>\n<folder></bookmark></xbel>", "invalid XML at line 2"},
    {"xbel: another root", readXbel, "<?xml version=\"1.0\"?><rss/>", "root element is <rss>"},
    {"xbel: empty", readXbel, "", "invalid XML"},
    {"xbel: entities defined in the file are not expanded without bound", readXbel,
     "<!DOCTYPE xbel [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
     "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
     "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
     "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
     "<xbel><bookmark href=\"x\"><title>&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;</title></bookmark></xbel>",
     "invalid XML"},
    {"pinboard: truncated", readPinboard, R"([{"href":"https://a.example/","desc)", "truncated JSON at byte"},
    {"pinboard: invalid", readPinboard, R"([{"href": nope}])", "invalid JSON at byte"},
    {"pinboard: a number too large for any type", readPinboard, "22222222222E2222222222222222222222",
     ": a number out of range"},
    {"pinboard: an object, not a list", readPinboard, R"({"href":"https://a.example/"})",
     "not a Pinboard export"},
    {"pinboard: a list of strings", readPinboard, R"(["https://a.example/"])", "not a Pinboard export"},
    {"csv: a quoted field never closed", readPocketCsv,
     "title,url,time_added,tags,status\n\"A,https://a/,1\n", "quoted field opened on line 2 is never closed"},
    {"csv: the header lacks a column", readRaindrop, "id,title,url\n1,A,https://a.example/\n",
     "its header row has no column \""},
    {"csv: empty", readInstapaperCsv, "", "the file is empty"},
};

INSTANTIATE_TEST_SUITE_P(Readers, SourceErrors, testing::ValuesIn(ErrorRows),
                         [](const auto& info) { return testName(info.param.name); });

// The tree building keeps its own stack: folders nested deeper than libxml2 lets a document go
// are an error, not a crash, and a depth it allows is read whole.
TEST(SourceDepth, deepXbelFoldersAreReadOrRefused)
{
    // Builds a given number of folders, one inside the other, around a single bookmark. Every
    // folder is closed again, so the document is well formed at any depth and a refusal cannot
    // come from a missing tag.
    const auto nested = [](int depth) {
        std::string xbel = "<xbel>";
        for (int i = 0; i < depth; ++i)
            xbel += "<folder><title>f</title>";
        xbel += "<bookmark href=\"https://deep.example/\"/>";
        for (int i = 0; i < depth; ++i)
            xbel += "</folder>";
        return xbel + "</xbel>";
    };
    // Has to stay below the depth libxml2 allows; a larger number here could turn the case that
    // must be read into one that is refused.
    const BookmarkTree tree = readXbel(nested(200));
    ASSERT_EQ(nodesOf(tree, Kind::Bookmark).size(), 1u);
    // The bookmark is the innermost node and so the last in document order. With 200 folders above
    // it its depth is 201, as nodes at the top level have depth 1.
    EXPECT_EQ(tree.nodes().back().depth, 201u);
    // Far deeper than a function calling itself once per folder could be relied on to go. The
    // error must be a SourceReadError, the type the other broken inputs give.
    EXPECT_THROW(readXbel(nested(100000)), SourceReadError);
}

} // namespace
