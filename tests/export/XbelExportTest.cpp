// The XBEL export: valid XBEL 1.0 as libxml2 validates it, read back by our XBEL reader into the
// tree it was written from, as far as XBEL carries it.
#include "CarriedFields.h"
#include "ExportTrees.h"
#include "ExportWriters.h"
#include "SourceReadError.h"
#include "XbelReader.h"
#include "XmlChecks.h"

#include <gtest/gtest.h>

namespace {

using Kind = BookmarkNode::Kind;

// Every field XBEL has, and those it has not (tags, keyword, favicons, toolbar, a folder's
// modified date), which must not make the file invalid.
BookmarkTree everyFieldTree()
{
    BookmarkTree tree;
    tree.root().title = "My  bookmarks";
    tree.root().description = "All of them";
    BookmarkNode open = folderNode("Open & <shown>");
    open.folded = false;
    open.added = 1100000000;
    open.modified = 1100000001;
    open.toolbar = true;
    open.description = "A folder's \"desc\"";
    const std::size_t folder = tree.add(BookmarkTree::Root, open);
    BookmarkNode full = bookmarkNode("Full ]]> 'quoted'", "https://example.com/a?x=1&y=\"2\"");
    full.added = 1682942400;
    full.modified = 1682942400'000'000; // microseconds, as Google's exports write them
    full.visited = 1682942401;
    full.tags = {"one", "two"};
    full.keyword = "ex";
    full.description = "About <it> & more";
    full.icon = "data:image/png;base64,AAAA";
    tree.add(folder, full);
    tree.add(folder, separatorNode());
    BookmarkNode closed = folderNode("Closed");
    closed.folded = true;
    const std::size_t inner = tree.add(folder, closed);
    tree.add(inner, bookmarkNode("", "https://example.com/untitled"));
    tree.add(BookmarkTree::Root, folderNode(""));
    tree.add(BookmarkTree::Root, bookmarkNode("Top", "https://example.com/top"));
    return tree;
}

TEST(XbelExport, validAndReadBackAsWritten)
{
    struct Row {
        const char* what;
        BookmarkTree tree;
    };
    const Row rows[] = {
        {"every field", everyFieldTree()},
        {"hostile titles and URLs", hostileTree()},
        {"an empty tree", BookmarkTree()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string xbel = writeExport(row.tree, ExportFormat::Xbel, {});
        EXPECT_TRUE(xbel.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xbel PUBLIC "
                                     "\"+//IDN python.org//DTD XML Bookmark Exchange Language 1.0//EN//XML\" "
                                     "\"http://pyxml.sourceforge.net/topics/dtds/xbel.dtd\">\n"));
        EXPECT_EQ(xbelValidityErrors(xbel), "");
        EXPECT_EQ(readXbel(xbel), carriedByXbel(row.tree)) << row.what;
    }
}

TEST(XbelExport, datesAreIsoAndLeftOutWhenAsked)
{
    const BookmarkTree tree = everyFieldTree();
    const std::string xbel = writeExport(tree, ExportFormat::Xbel, {});
    EXPECT_NE(xbel.find("added=\"2023-05-01T12:00:00Z\" modified=\"2023-05-01T12:00:00Z\" "
                        "visited=\"2023-05-01T12:00:01Z\""),
              std::string::npos)
        << xbel;
    ExportOptions noDates;
    noDates.removeDates = true;
    for (const BookmarkNode& node : readXbel(writeExport(tree, ExportFormat::Xbel, noDates)).nodes())
        EXPECT_FALSE(node.added || node.modified || node.visited) << node.title;
}

// XML 1.0 cannot hold most control characters, not even as references: each becomes U+FFFD, a
// visible mark, and the file stays readable.
TEST(XbelExport, charactersXmlCannotHoldBecomeReplacementCharacters)
{
    struct Row {
        const char* what;
        std::string title;
        std::string read;
    };
    const Row rows[] = {
        {"a C0 control",
         "a\x01"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"a NUL", std::string("a\0b", 3),
         "a\xEF\xBF\xBD"
         "b"},
        {"escape and form feed", "\x1B[0m\x0C", "\xEF\xBF\xBD[0m\xEF\xBF\xBD"},
        {"U+FFFE, no character", "x\xEF\xBF\xBEy", "x\xEF\xBF\xBDy"},
        {"a byte that is no UTF-8", "caf\xE9", "caf\xEF\xBF\xBD"},
        {"a cut sequence at the end", "\xE6\x97", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"tab and line breaks are XML's, collapsed on reading", "a\tb\r\nc", "a b c"},
        {"DEL and C1 controls are allowed",
         "a\x7F"
         "b\xC2\x85",
         "a\x7F"
         "b\xC2\x85"},
    };
    for (const Row& row : rows) {
        BookmarkTree tree;
        BookmarkNode bookmark = bookmarkNode(row.title, "https://example.com/" + row.title);
        bookmark.description = row.title;
        tree.add(BookmarkTree::Root, bookmark);
        const std::string xbel = writeExport(tree, ExportFormat::Xbel, {});
        EXPECT_EQ(xbelValidityErrors(xbel), "") << row.what;
        const std::vector<BookmarkNode> nodes = readXbel(xbel).nodes();
        ASSERT_EQ(nodes.size(), 2u) << row.what;
        EXPECT_EQ(nodes[1].title, row.read) << row.what;
        EXPECT_EQ(nodes[1].description, row.read) << row.what;
        EXPECT_EQ(nodes[1].url, "https://example.com/" + xmlText(row.title)) << row.what;
    }
}

// No recursion anywhere: folders nested a hundred thousand deep are written, and libxml2's
// streaming reader finds them all, the file growing with the depth and not its square.
TEST(XbelExport, deeplyNestedFolders)
{
    const std::string xbel = writeExport(deeplyNestedTree(DeepNesting), ExportFormat::Xbel, {});
    const XmlShape shape = xmlShape(xbel);
    // Each folder and bookmark with its title, the root and its title.
    EXPECT_EQ(shape.elements, 2 * (DeepNesting + 2) + 2);
    EXPECT_EQ(shape.deepest, DeepNesting + 2); // the bottom bookmark's title
    EXPECT_LT(xbel.size(), DeepNesting * 300);
}

// Our reader takes entries nested as deep as libxml2 reads; one level more is refused with a
// message, never read as a different tree.
TEST(XbelExport, readBackAsDeepAsTheReaderReads)
{
    const BookmarkTree deepest = deeplyNestedTree(XbelReadableDepth - 1); // its bottom bookmark one deeper
    EXPECT_EQ(readXbel(writeExport(deepest, ExportFormat::Xbel, {})), carriedByXbel(deepest)) << "deepest";
    EXPECT_THROW(readXbel(writeExport(deeplyNestedTree(XbelReadableDepth), ExportFormat::Xbel, {})),
                 SourceReadError);
}

// Written a block at a time as the tree is walked, never held whole.
TEST(XbelExport, streamsInBlocks)
{
    std::vector<std::size_t> blocks;
    std::string whole;
    ExportOutput out([&](std::string_view bytes) {
        blocks.push_back(bytes.size());
        whole += bytes;
    });
    writeExport(deeplyNestedTree(DeepNesting), ExportFormat::Xbel, {}, out);
    EXPECT_GT(blocks.size(), 10u);
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
        EXPECT_LT(blocks[i], 2 * ExportOutput::BlockSize) << "block " << i;
    EXPECT_EQ(whole, writeExport(deeplyNestedTree(DeepNesting), ExportFormat::Xbel, {}));
}

} // namespace
