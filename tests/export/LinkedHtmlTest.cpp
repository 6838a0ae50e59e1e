// The clipboard's linked HTML read back with libxml2's HTML parser: the nested lists give the
// tree back, with every link's href the URL and its text the title.
#include "BookmarkReader.h"
#include "ExportFiles.h"
#include "ExportTrees.h"
#include "ExportWriters.h"
#include "LinkedHtmlWriter.h"
#include "MarkdownReadBack.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>

#include <memory>
#include <string_view>

namespace {

using Kind = BookmarkNode::Kind;

// One list item as read from the HTML. An absent href means an item that is no link, which differs
// from a link to an empty address.
struct Entry {
    Kind kind;
    std::size_t depth;
    std::string text;
    std::optional<std::string> href;

    bool operator==(const Entry&) const = default;
};

// Lets a failed comparison print entries in words; without it gtest would show their bytes.
std::ostream& operator<<(std::ostream& out, const Entry& entry)
{
    return out << static_cast<int>(entry.kind) << " at " << entry.depth << " \"" << entry.text << "\" "
               << entry.href.value_or("(no link)");
}

// Accepts null, so callers can pass the result of firstElement without checking it.
bool named(const xmlNode* node, std::string_view name)
{
    return node && node->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(node->name);
}

// Gathers the text of all nodes below this one with entities already decoded, so it can be
// compared with a plain title. libxml2 allocates the string, which is why it is released with
// xmlFree.
std::string textOf(const xmlNode* node)
{
    const std::unique_ptr<xmlChar, decltype(xmlFree)> text(xmlNodeGetContent(node), xmlFree);
    return text ? reinterpret_cast<const char*>(text.get()) : "";
}

// Passes over text nodes, since the whitespace between tags is a child like any other.
const xmlNode* firstElement(const xmlNode* node)
{
    for (const xmlNode* child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            return child;
    return nullptr;
}

// The test trees are shallow, so the lists are read by recursion here.
void readList(const xmlNode* list, std::size_t depth, std::vector<Entry>& entries)
{
    for (const xmlNode* item = list->children; item; item = item->next) {
        if (!named(item, "li"))
            continue;
        // The first element in an item decides its kind. A title that was not escaped, such as
        // "<b>x</b>", would put an element of its own here or change the text, and the comparison
        // would fail.
        const xmlNode* first = firstElement(item);
        if (named(first, "strong")) {
            entries.push_back({Kind::Folder, depth, textOf(first), std::nullopt});
            // A folder's list follows its name inside the same item, so the search goes on among
            // the siblings of the strong element.
            for (const xmlNode* child = first->next; child; child = child->next)
                if (named(child, "ul"))
                    readList(child, depth + 1, entries);
        } else if (named(first, "hr")) {
            entries.push_back({Kind::Separator, depth, "", std::nullopt});
        } else if (named(first, "a")) {
            // xmlGetProp returns a copy that the caller has to free, with its entities decoded:
            // &amp; in the attribute is & here.
            const std::unique_ptr<xmlChar, decltype(xmlFree)> href(
                xmlGetProp(first, reinterpret_cast<const xmlChar*>("href")), xmlFree);
            entries.push_back(
                {Kind::Bookmark, depth, textOf(first), reinterpret_cast<const char*>(href.get())});
        } else {
            // No known element comes first: a bookmark without a URL, written as bare text. first
            // may be null here.
            entries.push_back({Kind::Bookmark, depth, textOf(item), std::nullopt});
        }
    }
}

// The heading is kept apart from the entries because it stands for the root, and is absent when
// there is no h1 at all.
struct ReadBack {
    std::optional<std::string> heading;
    std::vector<Entry> entries;
};

ReadBack readLinkedHtml(const std::string& html)
{
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        xmlFreeDoc);
    ReadBack read;
    if (!document) {
        ADD_FAILURE() << "libxml2 could not read the fragment";
        return read;
    }
    // The fragment is not a whole page; the HTML parser puts html and body around it. The body is
    // taken to be the first element inside html.
    const xmlNode* body = firstElement(xmlDocGetRootElement(document.get()));
    for (const xmlNode* child = body ? body->children : nullptr; child; child = child->next) {
        if (named(child, "h1"))
            read.heading = textOf(child);
        else if (named(child, "ul"))
            readList(child, 1, read.entries);
    }
    return read;
}

std::vector<Entry> expectedEntries(const BookmarkTree& tree)
{
    std::vector<Entry> entries;
    const std::vector<BookmarkNode> nodes = tree.nodes();
    // Starts at 1: the root is the heading and not an entry.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const BookmarkNode& node = nodes[i];
        Entry entry{node.kind, node.depth, std::string(node.title), std::nullopt};
        if (node.kind == Kind::Bookmark && !node.url.empty()) {
            entry.href = std::string(node.url);
            if (node.title.empty())
                entry.text = node.url;
        }
        entries.push_back(entry);
    }
    return entries;
}

TEST(LinkedHtml, nestedListsOfRealLinks)
{
    BookmarkTree nested;
    nested.root().title = "Root & <co>";
    const std::size_t outer = nested.add(BookmarkTree::Root, folderNode("Outer \"quoted\""));
    const std::size_t inner = nested.add(outer, folderNode("Inner"));
    nested.add(inner, bookmarkNode("deep", "https://example.com/deep?a=1&b='2'"));
    nested.add(inner, folderNode("empty"));
    nested.add(outer, separatorNode());
    // Comes after a nested folder has closed, so the depth has to go 1, 2, 3 and then back to 2. A
    // list closed too late or too early would show here.
    nested.add(outer, bookmarkNode("after inner", "https://example.com/after"));
    nested.add(BookmarkTree::Root, bookmarkNode("top", "https://example.com/top"));

    struct Row {
        const char* name;
        BookmarkTree tree;
    };
    const Row rows[] = {
        {"nominal: folders inside folders, separator, empty folder", nested},
        {"nominal: hostile titles and URLs", hostileTree()},
        {"edge: an empty tree", BookmarkTree()},
    };
    for (const Row& row : rows) {
        const ReadBack read = readLinkedHtml(writeLinkedHtml(row.tree));
        // A root without a title must give no h1, rather than an empty one.
        if (row.tree.root().title.empty()) {
            EXPECT_FALSE(read.heading) << row.name;
        } else {
            EXPECT_EQ(read.heading, std::string_view(row.tree.root().title)) << row.name;
        }
        EXPECT_EQ(read.entries, expectedEntries(row.tree)) << row.name;
    }
}

TEST(LinkedHtml, aHundredThousandNestedFolders)
{
    const BookmarkTree tree = deeplyNestedTree(DeepNesting);
    const std::string html = writeLinkedHtml(tree);
    // A parser of HTML stops at some depth of its own, so the lists are counted rather than read.
    const auto count = [&html](std::string_view tag) {
        std::size_t n = 0;
        // Steps on by one character after each hit. The closing tag does not contain the opening
        // one, as the slash comes between, so the two counts stay apart.
        for (std::size_t at = html.find(tag); at != std::string::npos; at = html.find(tag, at + 1))
            ++n;
        return n;
    };
    // One list for the root and one for each of the 100,000 folders, which makes 100,001; the
    // items are the folders and two bookmarks, 100,002. Equal counts of opening and closing tags
    // show that each one is closed.
    EXPECT_EQ(count("<ul>"), DeepNesting + 1);
    EXPECT_EQ(count("</ul>"), DeepNesting + 1);
    EXPECT_EQ(count("<li>"), DeepNesting + 2);
    EXPECT_EQ(count("</li>"), DeepNesting + 2);
    // The last bookmark belongs to the root, so all nested lists have to be closed before it and
    // only the outermost one after it.
    EXPECT_TRUE(html.ends_with("<li><a href=\"https://example.com/top\">top</a></li>\n</ul>\n"));
}

// What the Markdown says of each entry, read back by cmark, set beside the linked HTML's: the
// kind, the depth and, for a bookmark, its URL.
struct Place {
    Kind kind;
    std::size_t depth;
    std::string url;

    bool operator==(const Place&) const = default;
};

// For gtest's failure messages, as with Entry.
std::ostream& operator<<(std::ostream& out, const Place& place)
{
    return out << static_cast<int>(place.kind) << " at " << place.depth << " " << place.url;
}

std::vector<Place> placesInHtml(const std::string& html)
{
    std::vector<Place> places;
    // The text is dropped, because the two formats are compared by structure and URL. A bookmark
    // that is no link gets an empty URL, the same as in the tree.
    for (const Entry& entry : readLinkedHtml(html).entries)
        places.push_back({entry.kind, entry.depth, entry.href.value_or("")});
    return places;
}

std::vector<Place> placesInMarkdown(const std::string& markdown)
{
    std::vector<Place> places;
    for (const MarkdownItem& item : readMarkdown(markdown)) {
        // Markdown levels count from 1 just as tree depths do, so they need no shift.
        const auto depth = static_cast<std::size_t>(item.level);
        switch (item.type) {
        // The heading is the root's title, which the HTML side does not list as an entry either.
        case MarkdownItem::Type::Heading:
            break;
        case MarkdownItem::Type::Folder:
            places.push_back({Kind::Folder, depth, ""});
            break;
        case MarkdownItem::Type::Rule:
            places.push_back({Kind::Separator, depth, ""});
            break;
        case MarkdownItem::Type::Link:
            places.push_back({Kind::Bookmark, depth, item.url});
            break;
        }
    }
    return places;
}

// Every real export: the clipboard's two flavours, the Markdown and the HTML, hold the file's
// entries in the file's order, each at its depth.
TEST(LinkedHtml, theMarkdownHasTheHtmlsEntriesInFileOrder)
{
    const std::vector<std::filesystem::path> fixtures = fixtureFiles();
    if (fixtures.empty())
        GTEST_SKIP() << missingFixtures("real bookmark exports");
    for (const std::filesystem::path& fixture : fixtures) {
        const std::string name = fixture.filename().string();
        const BookmarkTree tree = readBookmarkFile(fixture.string());
        const std::vector<BookmarkNode> nodes = tree.nodes();
        std::vector<Place> inFile;
        // Leaves out the root, as both readers do, and gives folders and separators an empty URL
        // so that all three lists have the same form.
        for (std::size_t i = 1; i < nodes.size(); ++i)
            inFile.push_back({nodes[i].kind, nodes[i].depth,
                              nodes[i].kind == Kind::Bookmark ? std::string(nodes[i].url) : ""});
        // The HTML is checked against the file first and the Markdown then against the HTML, so
        // the messages tell which of the two went wrong.
        const std::vector<Place> html = placesInHtml(writeLinkedHtml(tree));
        EXPECT_EQ(html, inFile) << name << ": the html";
        EXPECT_EQ(placesInMarkdown(writeExport(tree, ExportFormat::Markdown, {})), html)
            << name << ": the markdown";
    }
}

} // namespace
