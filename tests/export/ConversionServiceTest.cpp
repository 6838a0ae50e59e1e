// The conversion service on sources given as descriptors: each kind recognised from the bytes and
// read by its reader, a descriptor read from its start wherever an earlier reading left it, a
// places database read by its name, and what the service refuses.
#include "ConversionService.h"
#include "ConversionRefused.h"
#include "OpenedSource.h"
#include "PlacesDatabaseMaker.h"
#include "SourceReadError.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Bytes in a file with no name, as standard input is kept.
class MemorySource
{
public:
    // An anonymous file in memory has no path to open it by, so the bytes can be reached through
    // this descriptor alone and vanish once it is closed.
    explicit MemorySource(const std::string& bytes) : fd_(::memfd_create("source", MFD_CLOEXEC))
    {
        // A short write counts as a failure too, so no test runs on part of its bytes. After the
        // write the file offset stands at the end of them, not at the start.
        if (fd_ < 0 || ::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("memfd");
    }
    ~MemorySource() { ::close(fd_); }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to another file.
    MemorySource(const MemorySource&) = delete;
    MemorySource& operator=(const MemorySource&) = delete;

    // The descriptor is only lent: the MemorySource must stay alive as long as the returned input
    // is in use. The empty second member means that no name goes with it.
    SourceInput source() const { return SourceInput{fd_, {}}; }

private:
    int fd_;
};

// The content must hold a BookmarkTree, or std::get throws std::bad_variant_access. Folders and
// separators are skipped, and the URLs keep the order of the tree's nodes.
std::vector<std::string> urlsOf(const PreparedExport& prepared)
{
    std::vector<std::string> urls;
    for (const BookmarkNode& node : std::get<BookmarkTree>(prepared.content).nodes())
        if (node.kind == BookmarkNode::Kind::Bookmark)
            urls.push_back(node.url);
    return urls;
}

// Json is used because urlsOf needs a tree as the prepared content. The kind is left unset, so the
// service has to recognise it from the bytes.
ConversionRequest jsonRequest()
{
    ConversionRequest request;
    request.format = ExportFormat::Json;
    return request;
}

TEST(ConversionService, EachKindIsRecognisedFromTheBytesAndReadByItsReader)
{
    const struct Row {
        const char* name;
        std::string bytes;
        SourceKind kind;
        std::vector<std::string> urls;
    } rows[] = {
        {"Netscape HTML",
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF=\"https://h.example/\">H</A>\n</DL>\n",
         SourceKind::NetscapeHtml,
         {"https://h.example/"}},
        {"Chromium",
         R"({"roots": {"bookmark_bar": {"type": "folder", "name": "Bar", "children": [
             {"type": "url", "name": "C", "url": "https://c.example/"}]}}})",
         SourceKind::ChromiumJson,
         {"https://c.example/"}},
        {"XBEL",
         "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"><bookmark "
         "href=\"https://x.example/\"><title>X</title>"
         "</bookmark></xbel>\n",
         SourceKind::Xbel,
         {"https://x.example/"}},
        {"Pinboard",
         R"([{"href": "https://p.example/", "description": "P", "tags": "a b"}])",
         SourceKind::PinboardJson,
         {"https://p.example/"}},
        {"a list of URLs",
         "https://u.example/1\nhttps://u.example/2\n",
         SourceKind::UriList,
         {"https://u.example/1", "https://u.example/2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MemorySource memory(row.bytes);
        // An earlier reading left the descriptor at its end: the service reads from the start.
        ASSERT_EQ(::lseek(memory.source().fd, 0, SEEK_END), static_cast<off_t>(row.bytes.size()));
        const PreparedExport prepared = prepareExport(memory.source(), jsonRequest());
        EXPECT_EQ(prepared.kind, row.kind);
        EXPECT_EQ(urlsOf(prepared), row.urls);
        // The same bytes forced as another kind go to that kind's reader, which says what is wrong.
        ConversionRequest forced = jsonRequest();
        // The forced kind must differ from the row's own: the XBEL row is forced as Chromium JSON,
        // the other four as XBEL.
        forced.kind = row.kind == SourceKind::Xbel ? SourceKind::ChromiumJson : SourceKind::Xbel;
        // This is the second reading of the same descriptor, with no seek in between, so it too
        // depends on the service going back to the start.
        EXPECT_THROW(prepareExport(memory.source(), forced), SourceReadError);
    }
}

TEST(ConversionService, APlacesDatabaseIsReadByItsNameWithItsWal)
{
    const TempDir dir;
    const std::string database = dir.file("places.sqlite");
    {
        // The maker lives in its own block, so its destructor has run before the database is
        // opened as a source.
        PlacesDatabaseMaker maker(database);
        maker.addBookmark(PlacesDatabaseMaker::Menu, "Menu page", "https://m.example/");
        // A "place:" URL is a saved query, not a page. It must be missing from the URLs below and
        // show up in the leftOut count instead.
        maker.addBookmark(PlacesDatabaseMaker::Menu, "Query", "place:sort=8");
    }
    const OpenedSource opened(database);
    ConversionRequest request = jsonRequest();
    request.stats = true;
    const PreparedExport prepared = prepareExport(opened.source(), request);
    EXPECT_EQ(prepared.kind, SourceKind::Sqlite);
    // Two entries went in: the page comes out as the only URL and the query makes leftOut 1.
    EXPECT_EQ(urlsOf(prepared), std::vector<std::string>{"https://m.example/"});
    EXPECT_EQ(prepared.leftOut, 1u);

    // Its bytes alone, with no name, cannot show what only its -wal holds.
    const SourceInput nameless{opened.source().fd, {}};
    EXPECT_THROW(prepareExport(nameless, jsonRequest()), SourceReadError);
}

TEST(ConversionService, RefusesWhatItCannotMake)
{
    const std::string readme = "Read me first.\nThen the rest.\n";
    // A well-formed source whose one folder is empty: the rows that use it are refused for the
    // format or the folder asked for, not for the bytes.
    const std::string chromium = R"({"roots": {"other": {"type": "folder", "children": []}}})";
    const struct Row {
        const char* name;
        std::string bytes;
        ExportFormat format;
        OtherFiles otherFiles;
        std::optional<std::string> folder;
        std::string message; // empty: converted
    } rows[] = {
        {"a README as a bookmark file",
         readme,
         ExportFormat::Json,
         OtherFiles::Refused,
         {},
         "not a bookmark file"},
        {"a README where the window reads any HTML file",
         readme,
         ExportFormat::Json,
         OtherFiles::ReadAsHtml,
         {},
         "not a bookmark file"},
        {"an HTML page where the window reads any HTML file",
         "<html><body><p>Links to come</p></body></html>",
         ExportFormat::Json,
         OtherFiles::ReadAsHtml,
         {},
         ""},
        {"html of a Chromium file",
         chromium,
         ExportFormat::Html,
         OtherFiles::ReadAsHtml,
         {},
         "html is made from Netscape bookmark HTML only, and this is a Chromium Bookmarks file (chromium)"},
        {"a folder the file does not have", chromium, ExportFormat::Csv, OtherFiles::Refused, "Nowhere",
         "Folder not found: Nowhere"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MemorySource memory(row.bytes);
        ConversionRequest request;
        request.format = row.format;
        request.otherFiles = row.otherFiles;
        request.folder = row.folder;
        // Both outcomes are checked against the message. A row with a message that converts anyway
        // fails the comparison with "", and a row with an empty message that is refused fails in
        // the catch. Another type of exception is not caught here and fails the test.
        try {
            prepareExport(memory.source(), request);
            EXPECT_EQ(row.message, "");
        } catch (const ConversionRefused& error) {
            EXPECT_EQ(error.what(), row.message);
        }
    }
}

} // namespace
