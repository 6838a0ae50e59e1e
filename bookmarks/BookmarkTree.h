// A bookmark file's structure: its folders, bookmarks and separators, in file order.
//
// The nodes are kept flat, in document order (a folder comes before everything inside it), each
// with its depth and its parent. Writers walk them in one loop and nothing ever recurses, so a
// file with folders nested a hundred thousand deep is read, written and destroyed safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <vector>

struct BookmarkNode {
    enum class Kind { Folder, Bookmark, Separator };

    Kind kind = Kind::Bookmark;
    std::size_t parent = 0; // index of the enclosing folder; the root is its own parent
    std::size_t depth = 0;  // the root is 0, its children 1, ...

    // Text is UTF-8: entities decoded, whitespace collapsed as a browser shows it. The strings of
    // the nodes a tree adds itself live in storage the tree owns (a file has thousands, and
    // allocating and freeing them one by one was a tenth of a reading); a copied node's are its own.
    std::pmr::string title;
    std::pmr::string url; // bookmarks only, entities decoded

    // The numbers as written in ADD_DATE, LAST_MODIFIED and LAST_VISIT (seconds since 1970, UTC).
    std::optional<std::int64_t> added;
    std::optional<std::int64_t> modified;
    std::optional<std::int64_t> visited;

    std::vector<std::string> tags;          // TAGS, split at commas
    std::optional<std::string> keyword;     // SHORTCUTURL
    std::optional<std::string> description; // the DD text

    bool toolbar = false; // PERSONAL_TOOLBAR_FOLDER
    bool unfiled = false; // UNFILED_BOOKMARKS_FOLDER

    bool operator==(const BookmarkNode&) const = default;
};

class BookmarkTree
{
public:
    static constexpr std::size_t Root = 0;

    // An empty tree: a root folder with no title and no children.
    BookmarkTree();
    // A copy's nodes own their strings; a moved tree takes its storage along.
    BookmarkTree(const BookmarkTree& other);
    BookmarkTree(BookmarkTree&& other) noexcept = default;
    BookmarkTree& operator=(const BookmarkTree& other);
    BookmarkTree& operator=(BookmarkTree&& other) noexcept;
    ~BookmarkTree() = default;

    const std::vector<BookmarkNode>& nodes() const { return nodes_; }
    // The same nodes in the same order, every field; where their text is kept plays no part.
    bool operator==(const BookmarkTree& other) const { return nodes_ == other.nodes_; }
    std::vector<BookmarkNode>& nodes() { return nodes_; }
    const BookmarkNode& root() const { return nodes_[Root]; }
    std::size_t size() const { return nodes_.size(); }
    const BookmarkNode& operator[](std::size_t i) const { return nodes_[i]; }

    // Appends a node as the last child of the folder at parent, setting its parent and depth;
    // returns its index. Nodes are added in document order: parent is the latest open folder
    // or one enclosing it.
    std::size_t add(std::size_t parent, BookmarkNode node);
    // The same for an empty node of that kind, made in place (a reader adds thousands).
    // Its title and URL are in the tree's storage.
    std::size_t add(std::size_t parent, BookmarkNode::Kind kind);

    // Index one past the last node inside the folder at i (its whole subtree).
    std::size_t subtreeEnd(std::size_t i) const;

private:
    std::pmr::memory_resource* strings();

    // Before the nodes, so that it outlives them: their strings are freed into it. Behind a
    // pointer, so that a move leaves the moved nodes' strings where they are.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> strings_;
    std::vector<BookmarkNode> nodes_;
};
