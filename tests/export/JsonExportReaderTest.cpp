// Our own JSON export read back as a source: recognised by its shape, and giving the tree it was
// written from, as far as the JSON export carries it.
#include "JsonExportReader.h"
#include "CarriedFields.h"
#include "ExportTrees.h"
#include "ExportWriters.h"
#include "SourceKind.h"
#include "SourceReadError.h"

#include <gtest/gtest.h>

namespace {

// Sets each field the JSON export has, and some it leaves out, so that carriedByJson has something
// to remove from the expected tree.
BookmarkTree everyJsonFieldTree()
{
    BookmarkTree tree;
    tree.root().title = "Root";
    tree.root().added = 1000000000;
    BookmarkNode toolbar = folderNode("Toolbar");
    toolbar.toolbar = true;
    toolbar.modified = 1100000000;
    toolbar.folded = true;     // not in the JSON export
    toolbar.description = "x"; // nor a folder's description
    const std::size_t folder = tree.add(BookmarkTree::Root, toolbar);
    BookmarkNode full = bookmarkNode("Full \"quoted\" \\ 日本", "https://example.com/?a=1&b=2");
    // The export writes dates in whole seconds, so this one has to come back as 1682942400, and
    // the expected tree must say so too.
    full.added = 1682942400'000; // milliseconds
    full.visited = 1682942401;
    // The comma inside the second tag shows that tags are kept as separate strings: joined and
    // split again they would be three.
    full.tags = {"one", "two, three"};
    full.keyword = "ex";
    // Present but empty, which is not the same as absent: the optional has to come back holding an
    // empty string.
    full.description = "";
    // The export has no key for an icon, so this is another field the tree loses on the way.
    full.iconUri = "https://example.com/favicon.ico";
    tree.add(folder, full);
    tree.add(folder, separatorNode());
    BookmarkNode unfiled = folderNode("Other");
    unfiled.unfiled = true;
    tree.add(BookmarkTree::Root, unfiled);
    tree.add(BookmarkTree::Root, bookmarkNode("Top", "https://example.com/top"));
    return tree;
}

TEST(JsonExportReader, readsBackWhatTheExportWrote)
{
    struct Row {
        const char* what;
        BookmarkTree tree;
    };
    // The empty tree still has a root, so its export is one folder object with no children. The
    // deep tree checks that neither writer nor reader needs a stack frame for each level.
    const Row rows[] = {
        {"every field", everyJsonFieldTree()},
        {"hostile titles and URLs", hostileTree()},
        {"an empty tree", BookmarkTree()},
        {"folders nested a hundred thousand deep", deeplyNestedTree(DeepNesting)},
    };
    for (const Row& row : rows) {
        // Recognition gets only the first SourceHeadBytes of the text, so it has to decide without
        // the end of the document. When the export is shorter, substr gives all of it.
        const std::string json = writeExport(row.tree, ExportFormat::Json, {});
        EXPECT_EQ(recognizeSource(std::string_view(json).substr(0, SourceHeadBytes)),
                  SourceKind::OrvilaneJson)
            << row.what;
        EXPECT_EQ(readJsonExport(json), carriedByJson(row.tree)) << row.what;
    }
}

// Nearly every row is close to a real export and differs in one respect, so each tests one rule of
// the reader. The key order is such a rule: "type" has to come before "children", although JSON
// itself gives order no meaning.
TEST(JsonExportReader, otherJsonIsNotOurs)
{
    struct Row {
        const char* what;
        std::string_view json;
    };
    const Row rows[] = {
        {"a list", R"([{"type":"folder"}])"},
        {"a bookmark at the top", R"({"type":"bookmark","url":"https://example.com/"})"},
        {"an unknown type", R"({"type":"folder","children":[{"type":"link"}]})"},
        {"children before the type", R"({"children":[],"type":"folder"})"},
        {"children of a bookmark", R"({"type":"folder","children":[{"type":"bookmark","children":[]}]})"},
        {"an entry with no type", R"({"type":"folder","children":[{"title":"x"}]})"},
        {"no folder at all", R"({})"},
        {"truncated", R"({"type":"folder","children":[{"type":"bookm)"},
        {"a plain value", "42"},
    };
    // Broken JSON, such as the truncated row, has to end in the same SourceReadError as JSON of
    // the wrong shape, so that callers have one type to catch.
    for (const Row& row : rows)
        EXPECT_THROW(readJsonExport(row.json), SourceReadError) << row.what;
    // A Chromium file's folders have "type": "folder" too, but deeper down.
    EXPECT_EQ(recognizeSource(R"({"checksum":"x","roots":{"bar":{"type":"folder"}}})"),
              SourceKind::ChromiumJson);
    EXPECT_EQ(sourceKindNamed("orvilane-json"), SourceKind::OrvilaneJson);
}

} // namespace
