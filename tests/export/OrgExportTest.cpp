// The Org export read back by Org mode's own parser (emacs in batch mode): each bookmark a link
// under its folder's heading, its URL and title as written.
#include "ExportTrees.h"
#include "ExportWriters.h"
#include "OneLineText.h"
#include "OrgReadBack.h"

#include <gtest/gtest.h>

namespace {

using Type = OrgElement::Type;

// Each link with the heading it falls under as Org reads the outline: {heading, link, text}.
struct PlacedLink {
    std::string heading;
    std::string link;
    std::string text;
    bool operator==(const PlacedLink&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const PlacedLink& link)
    {
        return out << "{" << link.heading << " | " << link.link << " | " << link.text << "}\n";
    }
};

std::vector<PlacedLink> placedLinks(const std::vector<OrgElement>& elements)
{
    std::vector<PlacedLink> links;
    std::string heading;
    // A bookmark's link is the first thing in its item: a URL in a heading's text is Org's link
    // too, but no bookmark.
    bool inItem = false;
    for (const OrgElement& element : elements) {
        if (element.type == Type::Heading)
            heading = element.text;
        else if (element.type == Type::Link && inItem)
            links.push_back({heading, element.link, element.text});
        inItem = element.type == Type::Item;
    }
    return links;
}

std::optional<std::vector<OrgElement>> readOrg(const BookmarkTree& tree)
{
    return readOrgWithEmacs(writeExport(tree, ExportFormat::Org, {}));
}

#define READ_ORG_OR_SKIP(elements, tree)                                                                     \
    const std::optional<std::vector<OrgElement>> elements = readOrg(tree);                                   \
    if (!elements)                                                                                           \
        GTEST_SKIP() << "emacs is not installed (Debian's emacs-nox): Org's parser is needed";               \
    static_assert(true)

// Brackets and backslashes in a URL come back through Org's link escaping; a title's brackets,
// which a description cannot escape, come back as parentheses; an untitled bookmark shows its URL.
TEST(OrgExport, linksReadBackByOrg)
{
    READ_ORG_OR_SKIP(elements, hostileTree());
    std::vector<PlacedLink> expected;
    for (const HostileEntry& entry : hostileEntries()) {
        if (entry.url.empty())
            continue;
        std::string text = entry.title.empty() ? entry.url : entry.title;
        std::replace(text.begin(), text.end(), '[', '(');
        std::replace(text.begin(), text.end(), ']', ')');
        expected.push_back({entry.title, entry.url, text});
    }
    EXPECT_EQ(placedLinks(*elements), expected);
}

// An Org heading holds everything up to the next heading of its level: an entry after a
// subfolder is written under its own folder's heading once more, the root's included.
TEST(OrgExport, everyBookmarkStaysUnderItsFolder)
{
    BookmarkTree tree;
    tree.root().title = "Root";
    tree.add(BookmarkTree::Root, bookmarkNode("first", "https://example.com/1"));
    const std::size_t outer = tree.add(BookmarkTree::Root, folderNode("Outer"));
    tree.add(tree.add(outer, folderNode("Inner")), bookmarkNode("inner", "https://example.com/2"));
    tree.add(outer, bookmarkNode("after inner", "https://example.com/3"));
    tree.add(outer, separatorNode());
    tree.add(BookmarkTree::Root, bookmarkNode("after outer", "https://example.com/4"));
    BookmarkNode tagged = bookmarkNode("tagged", "https://example.com/5");
    tagged.tags = {"one", "two words"};
    tree.add(BookmarkTree::Root, tagged);
    READ_ORG_OR_SKIP(elements, tree);
    EXPECT_EQ(placedLinks(*elements),
              (std::vector<PlacedLink>{{"", "https://example.com/1", "first"},
                                       {"Inner", "https://example.com/2", "inner"},
                                       {"Outer", "https://example.com/3", "after inner"},
                                       {"Root", "https://example.com/4", "after outer"},
                                       {"Root", "https://example.com/5", "tagged"}}));
    std::vector<std::pair<int, std::string>> headings;
    for (const OrgElement& element : *elements)
        if (element.type == Type::Heading)
            headings.emplace_back(element.level, element.text);
    EXPECT_EQ(headings, (std::vector<std::pair<int, std::string>>{
                            {1, "Outer"}, {2, "Inner"}, {1, "Outer"}, {1, "Root"}}));
    EXPECT_EQ(std::count_if(elements->begin(), elements->end(),
                            [](const OrgElement& e) { return e.type == Type::Rule; }),
              1);
    // Tags in Org's own form at the end of the item, each made of the characters a tag takes.
    const auto lastItem = std::find_if(elements->rbegin(), elements->rend(),
                                       [](const OrgElement& e) { return e.type == Type::Item; });
    ASSERT_NE(lastItem, elements->rend());
    EXPECT_TRUE(lastItem->text.ends_with(" :one:two_words:")) << lastItem->text;
}

// No recursion, and headings stop deepening as the text export's indentation does.
TEST(OrgExport, deeplyNestedFolders)
{
    const std::string org = writeExport(deeplyNestedTree(DeepNesting), ExportFormat::Org, {});
    EXPECT_LT(org.size(), DeepNesting * (MaxIndentLevels + 8));
    EXPECT_NE(org.find(std::string(MaxIndentLevels, '*') + " f\n- [[https://example.com/bottom][bottom]]"),
              std::string::npos);
}

} // namespace
