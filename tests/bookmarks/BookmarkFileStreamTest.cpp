// A file read as its tree is walked gives the tree it gives when read whole, and is read that way
// only when the whole file says that it is UTF-8, so that the charset is decided the same.
#include "BookmarkFileStream.h"
#include "BookmarkReader.h"
#include "ConversionErrors.h"
#include "LargeExports.h"
#include "SampleBookmarks.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Lines of two-byte characters, so that blocks end inside characters at every offset.
std::string accentedLines(std::size_t count)
{
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<H1>R\xC3\xA9sum\xC3\xA9</H1>\n<DL><p>\n" +
           numberedBookmarks({
               .count = count,
               .first = 0,
               .url = "http://x/",
               .title = [](std::size_t n) { return "\xC3\xA9t\xC3\xA9 " + std::string(n % 7, 'e'); },
           }) +
           "</DL>\n";
}

struct StreamRow {
    const char* name;
    std::function<void(const std::string&)> write;
    bool streamed; // false: it must be read whole
};

const StreamRow StreamRows[] = {
    {"a browser's export of several blocks", [](const std::string& name) { writeRealisticFile(name, 5'000); },
     true},
    {"a browser's export large enough to be read on several threads",
     [](const std::string& name) { writeRealisticFile(name, 60'000); }, true},
    {"two-byte characters across every block's end",
     [](const std::string& name) { writeFile(name, accentedLines(40'000)); }, true},
    {"the root's title after a few blocks of bookmarks",
     [](const std::string& name) {
         std::string text = "<DL><p>\n";
         for (int i = 0; i < 20'000; ++i)
             text += "<DT><A HREF=\"http://a/" + std::to_string(i) + "\">a bookmark before the title</A>\n";
         writeFile(name, text + "</DL>\n<H1>Late</H1>\n<DL><p><DT><H3>F</H3><DL><p><DT><A "
                                "HREF=\"http://b/\">b</A></DL></DL>\n");
     },
     true},
    {"no root title and no bookmark", [](const std::string& name) { writeFile(name, "<DL><p></DL>\n"); },
     true},
    {"a byte that is not UTF-8 past the first blocks",
     [](const std::string& name) {
         writeFile(name, accentedLines(40'000) + "<DT><A HREF=\"http://z/\">\xE9</A>\n");
     },
     false},
    {"a charset declared",
     [](const std::string& name) {
         writeFile(
             name,
             "<META CONTENT=\"text/html; charset=windows-1252\">\n<DL><p><DT><A HREF=\"http://a/\">a</A>\n");
     },
     false},
    {"UTF-16", [](const std::string& name) { writeFile(name, std::string("\xFF\xFE<\0D\0L\0>\0", 10)); },
     false},
};

TEST(BookmarkFileStream, GivesTheTreeTheWholeFileGives)
{
    for (const StreamRow& row : StreamRows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string name = dir.file("input.html");
        row.write(name);
        const std::unique_ptr<BookmarkFileStream> stream = BookmarkFileStream::open(name);
        ASSERT_EQ(stream != nullptr, row.streamed);
        if (!stream)
            continue;
        const BookmarkTree whole = readBookmarkFile(name);
        // The root first, as a writer takes it before walking the rest.
        EXPECT_EQ(stream->tree().root(), whole.root());
        EXPECT_EQ(stream->tree().nodes(), whole.nodes());
        EXPECT_EQ(stream->tree().size(), whole.size());
    }
}

// Folders nested deeper than a chunk read on its own thread assumes it starts in, each holding
// enough bookmarks that the file is read on several threads.
std::string deeplyNested(std::size_t depth, std::size_t bookmarksEach)
{
    std::string text = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<H1>Deep</H1>\n<DL><p>\n";
    for (std::size_t level = 0; level < depth; ++level) {
        text += "<DT><H3 ADD_DATE=\"1700000000\">Level " + std::to_string(level) + "</H3>\n<DL><p>\n";
        text += numberedBookmarks(
            {.count = bookmarksEach, .first = level * bookmarksEach, .url = "https://deep.example/"});
    }
    for (std::size_t level = 0; level <= depth; ++level)
        text += "</DL><p>\n";
    return text;
}

// A large file read whole on several threads is the tree readBookmarkFile reads; any other file
// is left to readBookmarkFile.
TEST(BookmarkFileStream, ReadWholeGivesTheTreeOfTheSequentialReading)
{
    const StreamRow rows[] = {
        {"a browser's export large enough to be read on several threads",
         [](const std::string& name) { writeRealisticFile(name, 60'000); }, true},
        {"folders nested deeper than a chunk assumes",
         [](const std::string& name) { writeFile(name, deeplyNested(150, 1000)); }, true},
        {"a file too small to be read on several threads",
         [](const std::string& name) { writeRealisticFile(name, 5'000); }, false},
        {"a large file with a byte that is not UTF-8",
         [](const std::string& name) {
             writeFile(name, accentedLines(250'000) + "<DT><A HREF=\"http://z/\">\xE9</A>\n");
         },
         false},
    };
    for (const StreamRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string name = dir.file("input.html");
        row.write(name);
        const std::optional<BookmarkTree> tree = BookmarkFileStream::readWhole(name);
        ASSERT_EQ(tree.has_value(), row.streamed);
        if (tree) {
            EXPECT_TRUE(*tree == readBookmarkFile(name));
        }
    }
}

// What was walked is let go as the file is read on: a second walk would miss it, and says so.
TEST(BookmarkFileStream, IsWalkedOnce)
{
    TempDir dir;
    const std::string name = dir.file("input.html");
    writeRealisticFile(name, 5'000);
    const std::unique_ptr<BookmarkFileStream> stream = BookmarkFileStream::open(name);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->tree().nodes().size(), readBookmarkFile(name).size());
    EXPECT_THROW(stream->tree().nodes(), std::logic_error);
}

TEST(BookmarkFileStream, AMissingFileIsAnError)
{
    TempDir dir;
    EXPECT_THROW(BookmarkFileStream::open(dir.file("missing.html")), InOutError);
}

} // namespace
