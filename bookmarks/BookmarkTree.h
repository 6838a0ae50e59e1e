// A bookmark file's structure: its folders, bookmarks and separators, in file order.
//
// The nodes are kept in document order (a folder comes before everything inside it), each with
// its depth. Writers walk them in one loop with a BookmarkTreeCursor and nothing ever recurses, so
// a file with folders nested a hundred thousand deep is read, written and destroyed safely.
//
// A file can hold millions of nodes, most of them with few fields, so they are not kept as
// objects: each is encoded in a few bytes of one buffer the tree owns, its kind and which fields
// it has in a byte, its depth and numbers as variable-length integers, its texts as a length and
// the bytes. A separator takes two bytes, a bookmark little more than its title and URL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One node as a reader fills it in and a cursor gives it back.
struct BookmarkNode {
    enum class Kind : std::uint8_t { Folder, Bookmark, Separator };

    Kind kind = Kind::Bookmark;
    std::size_t parent = 0; // index of the enclosing folder; the root is its own parent
    std::size_t depth = 0;  // the root is 0, its children 1, ...

    // Text is UTF-8: entities decoded, whitespace collapsed as a browser shows it.
    std::string title;
    std::string url; // bookmarks only, entities decoded

    // The numbers as written in ADD_DATE, LAST_MODIFIED and LAST_VISIT (seconds since 1970, UTC).
    std::optional<std::int64_t> added;
    std::optional<std::int64_t> modified;
    std::optional<std::int64_t> visited;

    std::vector<std::string> tags;          // TAGS, split at commas
    std::optional<std::string> keyword;     // SHORTCUTURL
    std::optional<std::string> description; // the DD text

    // ICON (a data: URI, as browsers export favicons) and ICON_URI (where the favicon came from),
    // kept so that a bookmark file written back carries them.
    std::optional<std::string> icon;
    std::optional<std::string> iconUri;

    bool toolbar = false; // PERSONAL_TOOLBAR_FOLDER
    bool unfiled = false; // UNFILED_BOOKMARKS_FOLDER
    bool folded = false;  // XBEL's folded="yes": the folder is shown closed

    bool operator==(const BookmarkNode&) const = default;
};

class BookmarkTree
{
public:
    static constexpr std::size_t Root = 0;

    // An empty tree: a root folder with no title and no children.
    BookmarkTree();

    // The root is kept as a node of its own: a reader may learn its title last.
    BookmarkNode& root() { return root_; }
    const BookmarkNode& root() const { return root_; }
    std::size_t size() const { return size_; }

    // Appends a node as the last child of the folder at parent, setting its parent and depth;
    // returns its index. Nodes are added in document order: parent is the latest folder added
    // or one enclosing it. Throws std::invalid_argument for any other.
    std::size_t add(std::size_t parent, const BookmarkNode& node);
    // The same for an empty node of that kind.
    std::size_t add(std::size_t parent, BookmarkNode::Kind kind);
    // Appends nodes encoded as another tree's encoded() holds them, their depths moved by
    // depthShift, as add would add them one by one; the first of them goes into an open folder.
    void appendEncoded(std::string_view encoded, std::ptrdiff_t depthShift);

    // Room for nodes encoded in that many bytes, taken from the system only as they come. A
    // reader that knows about how large its tree gets says so first: a tree that moves as it grows
    // leaves each smaller copy with the allocator, about as much again as the tree.
    void reserve(std::size_t bytes);

    // Every node decoded, the root first: for tests and small trees. A copy: changing it changes
    // nothing in the tree.
    const std::vector<BookmarkNode> nodes() const;
    // Index one past the last node inside the folder at i (its whole subtree).
    std::size_t subtreeEnd(std::size_t i) const;

    // The same nodes in the same order, every field.
    bool operator==(const BookmarkTree& other) const;

    // A tree still being read from its file: what reads on, adding the next nodes it finds, and
    // false once the file is read. A cursor that comes to the last node so far calls it, so that a
    // writer can walk the tree while it grows.
    void setReadOn(std::function<bool()> readOn) { readOn_ = std::move(readOn); }
    bool readOn() const { return readOn_ && readOn_(); }

    // For a tree read in one thread and walked in another. The reader's tree hands the nodes
    // added so far over, going on in the room given; the walker's takes them over after those it
    // had, counting them. Each then no longer holds the nodes before, counted in forgotten(), so
    // that a cursor's offsets hold across; what is let go is returned, for its room to be used
    // again. A cursor that has walked past the nodes let go walks on; one that has not cannot walk
    // this tree any more.
    // The nodes taken over may be encoded at depths off by depthShift from their own, as a chunk
    // of a file read before the chunks ahead of it tell how deep it starts.
    std::vector<unsigned char> handOverEncoded(std::vector<unsigned char> room);
    std::vector<unsigned char> takeOverEncoded(std::vector<unsigned char> encoded, std::size_t nodes,
                                               std::ptrdiff_t depthShift = 0);
    // What a cursor adds to each depth encoded in encoded().
    std::ptrdiff_t depthShift() const { return depthShift_; }
    // How many bytes of encoded nodes were let go: the offset in the encoding of encoded()'s first.
    std::size_t forgotten() const { return forgotten_; }

    // The nodes after the root, encoded, those let go left out; read with a BookmarkTreeCursor.
    std::string_view encoded() const
    {
        return {reinterpret_cast<const char*>(encoded_.data()), encoded_.size()};
    }

private:
    std::size_t depthOf(std::size_t folder);

    BookmarkNode root_;
    std::vector<unsigned char> encoded_;
    std::size_t forgotten_ = 0;
    std::ptrdiff_t depthShift_ = 0;
    std::size_t size_ = 1;
    // The index of the open folder at each depth, the root first: what a new node may go into.
    std::vector<std::size_t> openFolders_{Root};
    std::function<bool()> readOn_;
};
