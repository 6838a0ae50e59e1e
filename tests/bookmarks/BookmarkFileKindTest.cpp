// Telling a bookmark file from anything else by its bytes: an empty but real export is one, a
// README, a spreadsheet or a program is not, and HTML of any other kind is told apart from both.
#include "BookmarkFileKind.h"
#include "ConversionErrors.h"
#include "Fixtures.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The text as UTF-16 with its byte-order mark, as some programs save HTML.
std::string utf16(const std::string& ascii, bool littleEndian)
{
    // The byte-order mark is the character U+FEFF: FF FE with the low byte first, FE FF with the
    // high byte first.
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    // Each ASCII character gets a zero as its high byte: '<' becomes 3C 00 in little-endian and 00
    // 3C in big-endian order. Other characters would come out wrong.
    for (char c : ascii)
        bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
}

// The bytes are a std::string because they may hold zeros. Rows with zeros in a literal need the s
// suffix, as a plain literal would end at the first one.
struct KindRow {
    const char* name;
    std::string bytes;
    BookmarkFileKind kind;
};

// Must stay above kindRows, which copies it: objects in one source file are initialised in the
// order they are written.
const std::string EmptyExport =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
    "<DL><p>\n</DL><p>\n";

// The rows pin down the limits of the rule. A list tag needs white space or '>' after its name, so
// "<DL\t" counts while "<DLX>" and a final "<DL" do not. The DOCTYPE is enough without a list, and
// binary bytes outweigh a list tag. "\x7F" stands apart from "ELF" because the E would be read as
// another hex digit.
const KindRow kindRows[] = {
    {"bookmarks: an empty but real export", EmptyExport, BookmarkFileKind::Bookmarks},
    {"bookmarks: a list in lower case with no DOCTYPE", "<dl><p>\n<dt><a href=\"u\">t</a>\n</dl>",
     BookmarkFileKind::Bookmarks},
    {"bookmarks: the DOCTYPE alone", "<!doctype netscape-bookmark-file-1>\n", BookmarkFileKind::Bookmarks},
    {"bookmarks: a list tag with attributes", "<DL\tCLASS=x>", BookmarkFileKind::Bookmarks},
    {"bookmarks: UTF-16, little-endian", utf16(EmptyExport, true), BookmarkFileKind::Bookmarks},
    {"bookmarks: UTF-16, big-endian", utf16(EmptyExport, false), BookmarkFileKind::Bookmarks},
    {"html: a page with no list", "<!DOCTYPE html>\n<html><body><ol><li>x</ol></body></html>",
     BookmarkFileKind::OtherHtml},
    {"html: a fragment", "<p>first file</p>", BookmarkFileKind::OtherHtml},
    {"html: after a byte-order mark and white space", "\xEF\xBB\xBF\n  <HTML>\n<P>x",
     BookmarkFileKind::OtherHtml},
    {"html: UTF-16 with no list", utf16("<html><p>x</p></html>", true), BookmarkFileKind::OtherHtml},
    {"other: a tag that only starts like the list", "<DLX>\n<DT>", BookmarkFileKind::Other},
    {"html: a list tag cut off by the end is no list", "<p>x<DL", BookmarkFileKind::OtherHtml},
    {"other: a README", "# Orvilane\n\nMakes bookmark files readable.\n", BookmarkFileKind::Other},
    {"other: a csv", "title,url\nAlpha,https://example.org/a\n", BookmarkFileKind::Other},
    {"other: an empty file", "", BookmarkFileKind::Other},
    {"other: binary bytes",
     "\x7F"
     "ELF\x02\x01\x01\0\0\0<a"s,
     BookmarkFileKind::Other},
    {"other: binary bytes that hold a list tag",
     "\x7F"
     "ELF\x02\x01\x01\0\0\0<DL><p>"s,
     BookmarkFileKind::Other},
    {"bookmarks: a Ctrl-Z is no binary byte", "<DL><p>\x1a", BookmarkFileKind::Bookmarks},
    {"other: a tag that is no HTML start", "<?xml version=\"1.0\"?>\n<xbel/>", BookmarkFileKind::Other},
};

TEST(BookmarkFileKindTest, BytesTellTheKind)
{
    TempDir dir;
    for (const KindRow& row : kindRows) {
        // The kind is asked for twice, from bytes in memory and from a file with the same bytes,
        // and both must agree.
        EXPECT_EQ(bookmarkFileKindOf(row.bytes), row.kind) << row.name;
        const std::string file = dir.file("input");
        writeFile(file, row.bytes);
        EXPECT_EQ(bookmarkFileKind(file), row.kind) << row.name << ", read from a file";
    }
}

// A file is read in blocks: the list is found wherever a block ends, also in the middle of its tag.
TEST(BookmarkFileKindTest, TheListIsFoundAcrossReadBlocks)
{
    TempDir dir;
    const std::string file = dir.file("input");
    // The sizes move the tag over a block end at 65536. With 65532 bytes before it, "<DL>" ends
    // exactly there; with 65533 the cut falls between 'L' and '>', with 65534 after the 'D', with
    // 65535 after the '<', and with 65536 the tag starts a new block.
    for (std::size_t before : {65530u, 65532u, 65533u, 65534u, 65535u, 65536u, 200000u}) {
        // The filler holds no tag, so the answer depends on finding the list.
        writeFile(file, std::string(before, 'x') + "<DL><p>\n");
        EXPECT_EQ(bookmarkFileKind(file), BookmarkFileKind::Bookmarks) << before << " bytes before the list";
    }
}

TEST(BookmarkFileKindTest, AFileThatCannotBeReadThrowsTheEnginesError)
{
    TempDir dir;
    EXPECT_THROW(bookmarkFileKind(dir.file("missing")), InOutError);
    // Some systems let a directory be opened and fail only when it is read; the error must be the
    // same as for a missing file.
    EXPECT_THROW(bookmarkFileKind(dir.path().string()), InOutError);
}

TEST(BookmarkFileKindTest, RealExportsAreBookmarkFilesAndOtherBrowserFilesAreNot)
{
    if (!fs::is_directory(fixturesDir()))
        GTEST_SKIP() << missingFixtures("real bookmark exports");
    for (const auto& entry : fs::directory_iterator(fixturesDir())) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".html" || extension == ".htm") {
            EXPECT_EQ(bookmarkFileKind(entry.path().string()), BookmarkFileKind::Bookmarks) << entry.path();
        }
    }
    // Beside them: what other programs keep bookmarks in (JSON, XBEL, csv, HTML reading lists).
    const fs::path sources = sourcesDir();
    // The exports above have been checked by now, so a skip here leaves out only the other
    // programs' files.
    if (!fs::is_directory(sources))
        GTEST_SKIP() << missingSources("the other programs' bookmark files");
    for (const auto& entry : fs::directory_iterator(sources)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".tsv")
            continue;
        const std::string extension = entry.path().extension().string();
        // The extension alone decides what is expected, so a file added to this folder under any
        // name but .html or .tsv must be recognised as Other.
        const BookmarkFileKind expected =
            extension == ".html" ? BookmarkFileKind::OtherHtml : BookmarkFileKind::Other;
        EXPECT_EQ(bookmarkFileKind(entry.path().string()), expected) << entry.path();
    }
}

} // namespace
