// A file read in chunks on several threads gives, node for node, the tree the sequential reading
// gives, with chunks so small that their boundaries fall on every line and inside every shape a
// chunk cannot know the start of (a tag, comment or description across lines, a deep folder).
#include "ParallelHtmlReader.h"
#include "BookmarkReader.h"
#include "InputFile.h"
#include "LargeExports.h"
#include "NodeEncoding.h"
#include "SampleBookmarks.h"
#include "TestFiles.h"
#include "Utf8BlockReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Used by the tests that take nodes from the reader. The UTF-8 test passes its own thread counts,
// 1 to 9, because there the count decides where the file is cut.
constexpr unsigned Threads = 4;

struct Read {
    BookmarkNode root;
    std::vector<BookmarkNode> nodes; // the root first, as BookmarkTree::nodes() gives them
    // The reader's readSequentially() after the last block. Only rows with joinsEveryChunk set
    // have it checked.
    bool sequentially = false;
};

// Every node handed over, decoded; each one's parent left out, which the encoding does not keep.
Read readInChunks(const std::string& name, std::size_t chunkSize)
{
    // The file must outlive the reader built on it, so it is declared first and destroyed last.
    InputFile file(name);
    ParallelHtmlReader reader(file, {}, chunkSize, Threads);
    // The root is taken before the first next(), so it has to be complete by then. It also goes in
    // as node 0, because the blocks do not carry it and BookmarkTree::nodes() starts with it.
    // Without it every index would be off by one.
    Read read{reader.root(), {reader.root()}, false};
    while (std::optional<ParallelHtmlReader::Block> block = reader.next()) {
        // A view of the block's bytes, not a copy. It is valid for this turn of the loop, as long
        // as the block itself lives.
        const std::string_view encoded(reinterpret_cast<const char*>(block->encoded.data()),
                                       block->encoded.size());
        std::size_t offset = 0;
        for (std::size_t i = 0; i < block->nodes; ++i) {
            BookmarkNode& node = read.nodes.emplace_back();
            // Encoded nodes lie end to end with no index, so each decoding returns the offset
            // where the next one has to start.
            offset = decodeNode(encoded, offset, node);
            // A decoded depth is correct only after its block's shift is added. The sum is made in
            // a signed type so that a negative shift can lower it: depth 5 with a shift of -2
            // gives 3.
            node.depth =
                static_cast<std::size_t>(static_cast<std::ptrdiff_t>(node.depth) + block->depthShift);
        }
        // The node count and the bytes must agree. A remainder here means that the block holds
        // more than it announced, or that a node was decoded to the wrong length.
        EXPECT_EQ(offset, encoded.size());
    }
    read.sequentially = reader.readSequentially();
    return read;
}

// Where the nodes first differ, every field but the parent, which the encoding does not keep;
// "same" when they do not.
std::string firstDifference(const std::vector<BookmarkNode>& read, std::vector<BookmarkNode> expected)
{
    // Runs to the longer list's end, so that a missing or extra node at the tail is reported too.
    // Two empty lists are the same.
    for (std::size_t i = 0; i < std::max(read.size(), expected.size()); ++i) {
        // Has to come before any indexing, since past this point both lists are read at i.
        if (i >= read.size() || i >= expected.size())
            return "node " + std::to_string(i) + ": one list ends";
        // Works on a copy, whose parent is overwritten with the expected one so that the struct's
        // own == can compare everything else. The message shows only title, description and depth,
        // so a difference in another field, such as a date, prints two sides that look alike.
        BookmarkNode node = read[i];
        node.parent = expected[i].parent;
        if (!(node == expected[i]))
            return "node " + std::to_string(i) + " '" + node.title + "' (" + node.description.value_or("") +
                   ") at depth " + std::to_string(node.depth) + ", expected '" + expected[i].title + "' (" +
                   expected[i].description.value_or("") + ") at depth " + std::to_string(expected[i].depth);
    }
    return "same";
}

std::string repeated(const std::string& text, std::size_t times)
{
    std::string all;
    for (std::size_t i = 0; i < times; ++i)
        all += text;
    return all;
}

const std::string Head = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Menu</H1>\n";

// A folder of ordinary lines, for the shapes to sit between.
std::string folder(const std::string& title, const std::string& inside)
{
    return "<DT><H3 ADD_DATE=\"1\">" + title + "</H3>\n<DL><p>\n" + inside + "</DL><p>\n";
}

// Three bookmarks in four lines, the first with a description. Repeating them puts chunk
// boundaries at many different places in a line.
const std::string Lines = "    <DT><A HREF=\"http://a/1\" ADD_DATE=\"2\">one</A>\n"
                          "    <DD>first\n"
                          "    <DT><A HREF=\"http://a/2\">two</A>\n"
                          "    <DT><A HREF=\"http://a/3\">three</A>\n";

// Expects text with bare LF ends. A CR already there would be doubled.
std::string crlf(const std::string& text)
{
    std::string lines;
    for (const char c : text)
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return lines;
}

// A chain of folders, each inside the one before, with bookmarks at each level on the way down and
// again on the way up. Depth 2 gives d0, Lines, d1, Lines, then a closing tag and Lines twice, so
// chunks start at every depth in both directions.
std::string deepFolders(std::size_t depth)
{
    std::string open, close;
    for (std::size_t i = 0; i < depth; ++i) {
        open += "<DT><H3>d" + std::to_string(i) + "</H3>\n<DL><p>\n" + Lines;
        close += "</DL><p>\n" + Lines;
    }
    return open + close;
}

struct ShapeRow {
    const char* name;
    std::string text;
    // False claims nothing: such a row may be read either way, and only its nodes are checked.
    bool joinsEveryChunk; // the shape gives no chunk anything it cannot know
};

// Built when the program starts, in the order of definition within this file, so Head and Lines
// must stay above it. An empty text stands for the generated export, so an empty file cannot be
// tested as a row here.
const ShapeRow ShapeRows[] = {
    {"nominal: a browser's export", "", true}, // written by writeRealisticFile
    {"nominal: bookmarks in the root and in folders",
     Head + bookmarkList(repeated(Lines + folder("f", Lines), 40)), true},
    {"nominal: CR LF line ends", crlf(Head + bookmarkList(repeated(Lines + folder("f", Lines), 40))), true},
    {"robustness: a tag across lines",
     Head + bookmarkList(repeated(Lines + "<DT><A\nHREF=\"http://t/\"\n  ADD_DATE=\"5\"\n>split</A>\n", 40)),
     false},
    {"robustness: a comment over bookmark lines",
     Head + bookmarkList(repeated(Lines + "<!-- old:\n" + Lines + "-->\n", 40)), false},
    {"robustness: an unterminated comment", Head + bookmarkList(repeated(Lines, 30) + "<!--\n" + Lines),
     false},
    {"robustness: a description over several lines",
     Head + bookmarkList(repeated(Lines + "<DT><A HREF=\"http://d/\">d</A>\n<DD>one\ntwo\n\nthree\n", 40)),
     false},
    {"robustness: descriptions after lines longer than two chunks, whose chunks between fall empty",
     Head + bookmarkList(repeated(
                "<DT><A HREF=\"http://long/" + std::string(500, 'x') + "\">long</A>\n<DD>described\n", 20)),
     false},
    {"robustness: a <DD> after a heading, a list and a separator",
     Head + bookmarkList(repeated(Lines + "<DT><H3>h</H3>\n<DD>not a description\n<DL><p>\n<DD>nor this\n" +
                                      Lines + "</DL><p>\n<HR>\n<DD>nor this\n",
                                  30)),
     false},
    {"robustness: attribute values holding lines and tags",
     Head + bookmarkList(
                repeated(Lines + "<DT><A HREF=\"http://q/\" NOTE='\n</A>\n    <DT><A HREF=\"http://fake/\">"
                                 "fake</A>\n'>quoted</A>\n",
                         40)),
     false},
    {"robustness: bookmarks inside raw text",
     Head + bookmarkList(
                repeated(Lines + "<SCRIPT>\n" + Lines + "</SCRIPT>\n<TITLE>\n" + Lines + "</TITLE>\n", 30)),
     false},
    {"robustness: folders nested deeper than a chunk assumes", Head + bookmarkList(deepFolders(150)), false},
    {"robustness: folders nested just within what a chunk assumes", Head + bookmarkList(deepFolders(60)),
     true},
    {"robustness: headings with no list, lists with no heading, a folder with two lists",
     Head + bookmarkList(repeated(Lines + "<DT><H3>a</H3>\n<DT><H3>b</H3>\n" + Lines + "<DL><p>\n" + Lines +
                                      "</DL><p>\n<DT><H3>two</H3>\n<DL><p>\n" + Lines +
                                      "</DL><p>\n<DL><p>\n" + Lines + "</DL><p>\n" + Lines,
                                  30)),
     false},
    {"robustness: more lists closed than opened",
     Head + "<DL><p>\n" + repeated(Lines + "</DL><p>\n" + folder("f", Lines), 30), false},
    {"robustness: the root's title after the first chunk",
     "<DL><p>\n" + repeated(Lines, 200) + "</DL>\n<H1>Late</H1>\n<DL><p>\n" + repeated(Lines, 20) + "</DL>\n",
     false},
    {"robustness: no line end at the end",
     Head + "<DL><p>\n" + repeated(Lines, 60) + "<DT><A HREF=\"http://e/\">end", false},
};

TEST(ParallelHtmlReader, GivesTheSequentialReadingsNodes)
{
    for (const ShapeRow& row : ShapeRows) {
        TempDir dir;
        const std::string name = dir.file("input.html");
        if (row.text.empty())
            writeRealisticFile(name, 400);
        else
            writeFile(name, row.text);
        // One sequential reading per row serves as the measure for all the chunk sizes below.
        const BookmarkTree sequential = readBookmarkFile(name);
        // The smallest size is little more than one line of Lines, so a tag or comment over
        // several lines is cut often. The 500-character address covers more than two whole chunks
        // at 61 and at 200 bytes. The largest size, 1 MiB, exceeds each text written out above.
        for (const std::size_t chunkSize : {61, 200, 777, 4096, 1 << 20}) {
            SCOPED_TRACE(std::string(row.name) + ", chunks of " + std::to_string(chunkSize));
            const Read read = readInChunks(name, chunkSize);
            EXPECT_EQ(read.root, sequential.root());
            EXPECT_EQ(firstDifference(read.nodes, sequential.nodes()), "same");
            // Equal nodes alone would not show that the chunks were used, since a reader that fell
            // back to reading in sequence gives them too. This check tells the two apart for
            // shapes that need no fallback.
            if (row.joinsEveryChunk) {
                EXPECT_FALSE(read.sequentially);
            }
        }
    }
}

// The check on several threads finds a file UTF-8 exactly where the sequential check does, with
// pieces that start at every place in a character.
TEST(ParallelHtmlReader, FindsUTF8AsTheSequentialCheckDoes)
{
    // Each line is 43 bytes and there are 97 of them, 4171 bytes in all. Equal shares of such a
    // length seldom end at the same place in a line, so the cuts move through the two-, three- and
    // four-byte characters as the thread count changes.
    const std::string accented =
        repeated("<DT><A HREF=\"http://x/\">\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x9A</A>\n", 97);
    // No row states its answer, because the sequential check gives it. The UTF-16 row passes its
    // length, 10, since its literal holds NUL bytes at which a plain C string would end.
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"nominal: characters of two, three and four bytes", Head + accented},
        {"nominal: a byte-order mark", "\xEF\xBB\xBF" + Head + accented},
        {"nominal: empty", ""},
        {"robustness: a character cut by the end", Head + accented + "\xE2\x82"},
        {"robustness: a Latin-1 byte in the middle", Head + accented + "caf\xE9 " + accented},
        {"robustness: a continuation byte alone", Head + accented + "\x80" + accented},
        {"robustness: an overlong form", Head + accented + "\xC0\xAF" + accented},
        {"robustness: a surrogate", Head + accented + "\xED\xA0\x80" + accented},
        {"robustness: five continuation bytes", Head + accented + "\xF0\x9F\x93\x9A\x9A\x9A" + accented},
        {"robustness: a charset declared", "<META CONTENT=\"text/html; charset=windows-1252\">\n" + accented},
        {"robustness: UTF-16", std::string("\xFF\xFE<\0D\0L\0>\0", 10)},
    };
    for (const auto& row : rows) {
        TempDir dir;
        const std::string name = dir.file("input.html");
        writeFile(name, row.bytes);
        InputFile sequential(name);
        const bool expected = Utf8BlockReader::wholeFileIsUtf8(sequential, BookmarkFileBlock);
        for (unsigned threads = 1; threads <= 9; ++threads) {
            SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(threads) + " threads");
            // Opened anew for each count, so that no run depends on where an earlier one left the
            // file object.
            InputFile file(name);
            EXPECT_EQ(ParallelHtmlReader::wholeFileIsUtf8(file, threads), expected);
        }
    }
}

// A file that stops being UTF-8 after it was found to be is an error, as in the sequential reading.
TEST(ParallelHtmlReader, AFileThatChangedIsAnError)
{
    TempDir dir;
    const std::string name = dir.file("input.html");
    // The reader is built without the UTF-8 check being run first, so a byte that is not UTF-8
    // stands in for a file changed after the check. It comes after 200 copies of Lines, many
    // 500-byte chunks into the file.
    writeFile(name,
              Head + bookmarkList(repeated(Lines, 200) + "<DT><A HREF=\"http://z/\">\xE9</A>\n" + Lines));
    InputFile file(name);
    ParallelHtmlReader reader(file, {}, 500, Threads);
    // Any of the next() calls may throw, so the loop drains the reader. The constructor stands
    // outside, and an exception there would fail the test.
    EXPECT_THROW(
        {
            while (reader.next()) {
            }
        },
        std::runtime_error);
}

} // namespace
