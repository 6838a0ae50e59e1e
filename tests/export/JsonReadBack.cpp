/*
 * Turns a parsed JSON export back into a BookmarkTree and checks the format strictly on the way.
 * treeFromJson walks the document with an explicit stack and hands each object to nodeFromObject,
 * which fills one node and leaves its children to the walk; dateOf reads the dates for it.
 * Departures from the format are mostly recorded as test failures while the walk goes on, so one
 * run can report several. A required key that is missing, or a value of the wrong type, throws
 * from nlohmann/json and ends the test.
 */
#include "JsonReadBack.h"

#include "IsoDateReading.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::json;
using Kind = BookmarkNode::Kind;

// A date is written as ISO 8601 UTC text, as in the csv: no number, nothing else.
std::optional<std::int64_t> dateOf(const Json& value)
{
    EXPECT_TRUE(value.is_string()) << value;
    const std::optional<std::int64_t> seconds = secondsOfIsoDate(value.get<std::string>());
    // An empty result here means text of another shape. It is reported at this point because a
    // missing date in the tree would no longer show what had been written.
    EXPECT_TRUE(seconds) << value;
    return seconds;
}

// The node an object describes, its children left aside. Fails the test on a key the format does
// not have, or one written with nothing to say ("toolbar": false).
BookmarkNode nodeFromObject(const Json& object)
{
    BookmarkNode node;
    const std::string type = object.at("type").get<std::string>();
    // An unknown type falls through to Bookmark so that reading can continue; the check on the
    // next line records the failure.
    node.kind = type == "folder" ? Kind::Folder : type == "separator" ? Kind::Separator : Kind::Bookmark;
    EXPECT_TRUE(type == "folder" || type == "bookmark" || type == "separator") << type;
    // Each branch tests the key together with the kinds allowed to have it, so a known key in the
    // wrong place, such as "url" in a folder, ends in the last branch just like an unknown one.
    for (const auto& [key, value] : object.items()) {
        if (key == "type") {
        } else if (key == "title" && node.kind != Kind::Separator) {
            node.title = value.get<std::string>();
        } else if (key == "url" && node.kind == Kind::Bookmark) {
            node.url = value.get<std::string>();
        } else if (key == "children" && node.kind == Kind::Folder) {
            // Only the shape is checked here; treeFromJson reads the entries.
            EXPECT_TRUE(value.is_array());
        } else if (key == "added" && node.kind != Kind::Separator) {
            node.added = dateOf(value);
        } else if (key == "modified" && node.kind != Kind::Separator) {
            node.modified = dateOf(value);
        } else if (key == "visited" && node.kind == Kind::Bookmark) {
            node.visited = dateOf(value);
        } else if (key == "tags" && node.kind == Kind::Bookmark) {
            node.tags = value.get<std::vector<std::string>>();
            EXPECT_FALSE(node.tags.empty()) << "an empty tag list is written";
        } else if (key == "keyword" && node.kind == Kind::Bookmark) {
            node.keyword = value.get<std::string>();
        } else if (key == "description" && node.kind == Kind::Bookmark) {
            node.description = value.get<std::string>();
        } else if ((key == "toolbar" || key == "unfiled") && node.kind == Kind::Folder) {
            EXPECT_TRUE(value.get<bool>()) << key << " written as false";
            (key == "toolbar" ? node.toolbar : node.unfiled) = true;
        } else {
            ADD_FAILURE() << "key " << key << " in a " << type;
        }
    }
    // The keys every node of its type has.
    EXPECT_EQ(object.contains("title"), node.kind != Kind::Separator);
    // The loop above catches keys that are too many; these checks catch those that are missing.
    // Each key must be there exactly when the kind calls for it, even if its value is empty.
    EXPECT_EQ(object.contains("url"), node.kind == Kind::Bookmark);
    EXPECT_EQ(object.contains("children"), node.kind == Kind::Folder);
    return node;
}

} // namespace

BookmarkTree treeFromJson(const Json& document)
{
    // A folder whose children are still being read: its list, which belongs to the document and is
    // not copied, the position of the next child, and the folder's index in the tree.
    struct Open {
        const Json* children;
        std::size_t next;
        std::size_t folder;
    };
    BookmarkTree tree;
    tree.root() = nodeFromObject(document);
    EXPECT_EQ(tree.root().kind, Kind::Folder);
    std::vector<Open> open{{&document.at("children"), 0, BookmarkTree::Root}};
    while (!open.empty()) {
        // This reference is good only until the push_back below, which may move the stack's
        // entries. That is why next is advanced and top.folder is used before it.
        Open& top = open.back();
        if (top.next == top.children->size()) {
            open.pop_back();
            continue;
        }
        const Json& child = (*top.children)[top.next++];
        const BookmarkNode node = nodeFromObject(child);
        // A folder's children are read before its next sibling, so the nodes are added in document
        // order and their indexes can be compared with those of the source tree.
        const std::size_t index = tree.add(top.folder, node);
        if (node.kind == Kind::Folder)
            open.push_back({&child.at("children"), 0, index});
    }
    return tree;
}
