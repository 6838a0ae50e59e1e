// The bookmark file for browsers read back: by our own reader (the same tree, every field it
// reads), by libxml2's HTML parser (every value exactly, icons and line breaks too), line by line
// as Chrome's importer reads it, and for every real export and every browser store and service
// export of the sources folder.
#include "BookmarkReader.h"
#include "ConversionService.h"
#include "ExportFiles.h"
#include "ExportTrees.h"
#include "ExportWriters.h"
#include "HtmlText.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>

#include <fcntl.h>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

using Kind = BookmarkNode::Kind;

std::string netscapeOf(const BookmarkTree& tree, ExportOptions options = {})
{
    return writeExport(tree, ExportFormat::Netscape, options);
}

BookmarkTree treeOf(const std::vector<BookmarkNode>& nodes)
{
    BookmarkTree tree;
    tree.root() = nodes.front();
    for (std::size_t i = 1; i < nodes.size(); ++i)
        tree.add(nodes[i].parent, nodes[i]);
    return tree;
}

// The tree our reader gives back: the same, with an untitled root titled as the file is.
BookmarkTree asReadBack(const BookmarkTree& tree)
{
    BookmarkTree copy = treeOf(tree.nodes());
    if (copy.root().title.empty())
        copy.root().title = "Bookmarks";
    return copy;
}

// A toolbar and an unfiled folder with dates, a bookmark with every field our reader reads, a
// separator, and each hostile title and URL in a folder of its own.
BookmarkTree everyFieldTree()
{
    BookmarkTree tree;
    tree.root().title = "Mine & <yours>";
    BookmarkNode toolbar = folderNode("Bookmarks \"bar\"");
    toolbar.toolbar = true;
    toolbar.added = 1100000000;
    toolbar.modified = 1100000001;
    const std::size_t bar = tree.add(BookmarkTree::Root, toolbar);
    BookmarkNode full = bookmarkNode("It's <b>&amp;</b>", "https://example.com/?a=1&b=\"2\"&copy=3");
    full.added = 1682942400;
    full.modified = -5;
    full.visited = 1682942401;
    full.tags = {"one", "two & three", "<four>"};
    full.keyword = "k\"w";
    full.description = "About \"it\" & <that>";
    tree.add(bar, full);
    tree.add(bar, separatorNode());
    BookmarkNode unfiled = folderNode("Other");
    unfiled.unfiled = true;
    const std::size_t other = tree.add(BookmarkTree::Root, unfiled);
    tree.add(other, bookmarkNode("", "https://example.com/untitled"));
    for (const HostileEntry& entry : hostileEntries()) {
        if (entry.url.empty())
            continue; // a link to nowhere is no bookmark to any importer
        const std::size_t folder = tree.add(BookmarkTree::Root, folderNode(entry.title));
        tree.add(folder, bookmarkNode(entry.title, entry.url));
    }
    tree.add(BookmarkTree::Root, separatorNode());
    return tree;
}

TEST(NetscapeExport, ourReaderGivesBackEveryField)
{
    const BookmarkTree tree = everyFieldTree();
    EXPECT_EQ(readBookmarks(netscapeOf(tree)), tree) << "every field";

    BookmarkTree untitled;
    untitled.add(BookmarkTree::Root, bookmarkNode("a", "https://example.com/"));
    EXPECT_EQ(readBookmarks(netscapeOf(untitled)), asReadBack(untitled)) << "untitled root";

    ExportOptions noDates;
    noDates.removeDates = true;
    for (const BookmarkNode& node : readBookmarks(netscapeOf(tree, noDates)).nodes())
        EXPECT_FALSE(node.added || node.modified || node.visited) << node.title;
}

// 100,000 nested folders: written without recursion, read back the same, and the indent stops
// growing, so that the file stays small.
TEST(NetscapeExport, deeplyNestedFolders)
{
    const BookmarkTree tree = deeplyNestedTree(DeepNesting);
    TempDir dir;
    const std::string file = dir.file("deep.html");
    {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        writeExport(tree, ExportFormat::Netscape, {}, fd);
        ::close(fd);
    }
    EXPECT_LT(std::filesystem::file_size(file), 40u * 1024 * 1024);
    EXPECT_TRUE(readBookmarkFile(file) == tree);
}

struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text; // trailing whitespace dropped: the line's end and the next line's indent
};

std::string trimmedEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The A, H3 and DD elements of the file in document order, as libxml2's HTML parser reads them.
std::vector<Element> parsedElements(const std::string& html)
{
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        xmlFreeDoc);
    std::vector<Element> elements;
    if (!document)
        return elements;
    // An explicit walk: the parser nests the lists as deep as the folders.
    for (xmlNode* node = xmlDocGetRootElement(document.get()); node;) {
        const std::string name =
            node->type == XML_ELEMENT_NODE ? reinterpret_cast<const char*>(node->name) : "";
        if (name == "a" || name == "h3" || name == "dd") {
            Element element{name, {}, {}};
            for (const xmlAttr* a = node->properties; a; a = a->next) {
                const std::unique_ptr<xmlChar, decltype(xmlFree)> value(
                    xmlNodeListGetString(document.get(), a->children, 1), xmlFree);
                element.attributes.emplace_back(reinterpret_cast<const char*>(a->name),
                                                value ? reinterpret_cast<const char*>(value.get()) : "");
            }
            // A DD's own text, without the entries the parser may have put inside it.
            for (const xmlNode* child = node->children; child && child->type == XML_TEXT_NODE;
                 child = child->next)
                element.text += reinterpret_cast<const char*>(child->content);
            if (name != "dd") {
                const std::unique_ptr<xmlChar, decltype(xmlFree)> text(xmlNodeGetContent(node), xmlFree);
                element.text = reinterpret_cast<const char*>(text.get());
            }
            element.text = trimmedEnd(element.text);
            elements.push_back(std::move(element));
        }
        if (node->children && name != "a" && name != "h3") {
            node = node->children;
            continue;
        }
        while (node && !node->next)
            node = node->parent;
        if (node)
            node = node->next;
    }
    return elements;
}

// Values no reader may change: quotes of both kinds, markup, references as text, line breaks,
// a tab, a NUL byte (U+FFFD, as the HTML parser makes it anyway) and text beyond ASCII.
TEST(NetscapeExport, anHtmlParserReadsEveryValueExactly)
{
    struct Row {
        const char* what;
        std::string value;
        std::string read; // what a parser gives back, when not the value
    };
    const std::vector<Row> rows = {
        {"quotes", "say \"hi\" it's", {}},
        {"markup", "<b>x</b> </A> </DL><p>", {}},
        {"a reference as text", "&amp; &lt; &#33; &copy", {}},
        {"line breaks", "one\ntwo\r\nthree", {}},
        {"a tab", "a\tb", {}},
        {"a NUL byte", std::string("a\0b", 3), std::string("a\xEF\xBF\xBD") + "b"},
        {"beyond ASCII", "Ünïcödé 日本語 🙂", {}},
        {"far into a long value", "sixteen bytes and more & then \"more\" <b> at 15:&, at 16:&.", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string& read = row.read.empty() ? row.value : row.read;
        BookmarkTree tree;
        BookmarkNode folder = folderNode(row.value);
        folder.description = row.value;
        const std::size_t parent = tree.add(BookmarkTree::Root, folder);
        BookmarkNode bookmark = bookmarkNode(row.value, "https://example.com/" + row.value);
        bookmark.keyword = row.value;
        bookmark.tags = {row.value, "second"};
        bookmark.icon = "data:image/png;base64," + row.value;
        bookmark.iconUri = "https://example.com/favicon.ico?" + row.value;
        bookmark.description = row.value;
        tree.add(parent, bookmark);

        const std::vector<Element> elements = parsedElements(netscapeOf(tree));
        ASSERT_EQ(elements.size(), 4u);
        EXPECT_EQ(elements[0].name, "h3");
        EXPECT_EQ(elements[0].text, read);
        EXPECT_EQ(elements[1].name, "dd");
        EXPECT_EQ(elements[1].text, read);
        EXPECT_EQ(elements[2].name, "a");
        EXPECT_EQ(elements[2].text, read);
        EXPECT_EQ(elements[2].attributes, (std::vector<std::pair<std::string, std::string>>{
                                              {"href", "https://example.com/" + read},
                                              {"icon_uri", "https://example.com/favicon.ico?" + read},
                                              {"icon", "data:image/png;base64," + read},
                                              {"shortcuturl", read},
                                              {"tags", read + ",second"}}));
        EXPECT_EQ(elements[3].name, "dd");
        EXPECT_EQ(elements[3].text, read);
    }
}

// Chrome's importer reads the file line by line: each entry, list and list end on a line of its
// own, indented four spaces a level, and a line break in a value never breaks a line.
TEST(NetscapeExport, oneEntryALineAsBrowsersWriteIt)
{
    BookmarkTree tree;
    tree.root().title = "Bookmarks";
    BookmarkNode bar = folderNode("Bar");
    bar.toolbar = true;
    bar.added = 1;
    const std::size_t folder = tree.add(BookmarkTree::Root, bar);
    BookmarkNode link = bookmarkNode("Two\nlines", "https://example.com/");
    link.added = 2;
    link.description = "More\nlines";
    tree.add(folder, link);
    tree.add(folder, separatorNode());
    tree.add(BookmarkTree::Root, bookmarkNode("Top", "https://example.com/top"));

    const std::string file = netscapeOf(tree);
    const std::string body = file.substr(file.find("<TITLE>"));
    EXPECT_TRUE(file.starts_with("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"));
    EXPECT_NE(file.find("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"),
              std::string::npos);
    EXPECT_EQ(body, "<TITLE>Bookmarks</TITLE>\n"
                    "<H1>Bookmarks</H1>\n"
                    "\n"
                    "<DL><p>\n"
                    "    <DT><H3 ADD_DATE=\"1\" PERSONAL_TOOLBAR_FOLDER=\"true\">Bar</H3>\n"
                    "    <DL><p>\n"
                    "        <DT><A HREF=\"https://example.com/\" ADD_DATE=\"2\">Two&#10;lines</A>\n"
                    "        <DD>More&#10;lines\n"
                    "        <HR>\n"
                    "    </DL><p>\n"
                    "    <DT><A HREF=\"https://example.com/top\">Top</A>\n"
                    "</DL><p>\n");
}

// Every real export, written for browsers and read again, is the same tree.
TEST(NetscapeExportOfRealExports, readBackTheSame)
{
    const std::vector<std::filesystem::path> fixtures = fixtureFiles();
    if (fixtures.empty())
        GTEST_SKIP() << missingFixtures("real bookmark exports");
    for (const std::filesystem::path& fixture : fixtures) {
        const BookmarkTree tree = readBookmarkFile(fixture.string());
        const BookmarkTree read = readBookmarks(netscapeOf(tree));
        EXPECT_EQ(read, asReadBack(tree)) << fixture.filename().string();
    }
}

// As our reader shows a text: runs of whitespace one space, none at either end.
std::string shown(std::string_view text)
{
    CollapsedText collapsed;
    collapsed.append(text);
    return collapsed.take();
}

// The tree of a source as our reader reads its netscape file back: texts as shown, an untitled
// root titled, and what a bookmark file has no place for (XBEL's folded) let go.
BookmarkTree asShown(const BookmarkTree& tree)
{
    std::vector<BookmarkNode> nodes = tree.nodes();
    for (BookmarkNode& node : nodes) {
        node.title = shown(node.title);
        if (node.description)
            node.description = shown(*node.description);
        if (node.description && node.description->empty())
            node.description.reset();
        if (node.kind == Kind::Folder)
            node.description.reset(); // the reader reads a DD under a bookmark only
        node.folded = false;
    }
    return asReadBack(treeOf(nodes));
}

TEST(NetscapeExportOfSources, readBackTheSame)
{
    std::vector<std::filesystem::path> sources;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(sourcesDir(), error)) {
        if (entry.is_directory())
            sources.push_back(entry.path() / "places.sqlite");
        else if (entry.path().filename() != "SOURCES.tsv")
            sources.push_back(entry.path());
    }
    if (sources.empty())
        GTEST_SKIP() << missingSources("browser stores and service exports");
    for (const std::filesystem::path& source : sources) {
        const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << source;
        const SourceInput input{fd, source.string()};
        const BookmarkTree tree = readSource(input, sourceKindOf(input)).tree;
        ::close(fd);
        EXPECT_EQ(readBookmarks(netscapeOf(tree)), asShown(tree)) << source.filename().string();
    }
}

} // namespace
