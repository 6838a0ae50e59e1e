#include "ChromiumReader.h"

#include "JsonTreeCollector.h"
#include "SourceReadError.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

namespace {

enum Key { Name, Url, Type, DateAdded, DateModified, DateLastUsed };
constexpr std::array<std::string_view, 6> Keys = {"name",       "url",           "type",
                                                  "date_added", "date_modified", "date_last_used"};

// The roots the browser's export writes, in the order it writes them.
constexpr std::string_view BarRoot = "bookmark_bar";
constexpr std::string_view OtherRoot = "other";
constexpr std::string_view SyncedRoot = "synced";

// Seconds from 1601-01-01 to 1970-01-01, the start of the file's dates and of the tree's.
constexpr std::int64_t WindowsEpochSeconds = 11644473600;

// The file's dates are microseconds since 1601 as decimal text; 0 means none.
std::optional<std::int64_t> chromiumTime(std::string_view text)
{
    std::int64_t microseconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), microseconds);
    if (error != std::errc() || end != text.data() + text.size() || microseconds <= 0)
        return std::nullopt;
    return microseconds / 1000000 - WindowsEpochSeconds;
}

std::optional<BookmarkNode::Kind> kindOf(const JsonItems& found, std::size_t item)
{
    if (found.value(item, Type) == "url" && !found.value(item, Url).empty())
        return BookmarkNode::Kind::Bookmark;
    if (found.value(item, Type) == "folder")
        return BookmarkNode::Kind::Folder;
    return std::nullopt;
}

class ChromiumLayout
{
public:
    ChromiumLayout(const JsonItems& found, std::size_t fileSize)
        : found_(found), items_(found.items), placed_(found.items.size(), None)
    {
        reading_.tree.reserve(fileSize); // the names, URLs and dates take less room than their JSON
    }

    SourceReading take()
    {
        for (std::string_view root : {BarRoot, OtherRoot, SyncedRoot})
            for (std::size_t i = 0; i < items_.size(); ++i)
                if (items_[i].parent == JsonItem::NoParent && found_.entry(i) == root)
                    placeRoot(i);
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].parent == JsonItem::NoParent && placed_[i] == None)
                reading_.leftOut += bookmarksIn(i);
        return std::move(reading_);
    }

private:
    static constexpr std::size_t None = JsonItem::NoParent;

    void placeRoot(std::size_t root)
    {
        if (placed_[root] != None)
            return; // a second root of the same name: the browser keeps one
        const std::string_view entry = found_.entry(root);
        if (entry == OtherRoot) {
            placed_[root] = BookmarkTree::Root;
        } else if (entry == BarRoot || items_[root].hasChildren) {
            BookmarkNode& folder = nodeOf(root, BookmarkNode::Kind::Folder);
            folder.toolbar = entry == BarRoot;
            placed_[root] = reading_.tree.add(BookmarkTree::Root, folder);
        } else {
            placed_[root] = Skipped;
            return;
        }
        placeSubtree(root);
    }

    // The items after a root up to the next root are its subtree, in document order.
    void placeSubtree(std::size_t root)
    {
        for (std::size_t i = root + 1; i < items_.size() && items_[i].parent != JsonItem::NoParent; ++i) {
            const std::size_t up = items_[i].parent;
            const std::size_t parent = placed_[up];
            const auto kind = kindOf(found_, i);
            const bool inFolder =
                items_[up].parent == JsonItem::NoParent || kindOf(found_, up) == BookmarkNode::Kind::Folder;
            if (parent == Skipped || !kind || !inFolder) {
                placed_[i] = Skipped;
                continue;
            }
            placed_[i] = reading_.tree.add(parent, nodeOf(i, *kind));
        }
    }

    // The item as a node, in the one node kept for them all: its strings' room is used again.
    BookmarkNode& nodeOf(std::size_t item, BookmarkNode::Kind kind)
    {
        node_.kind = kind;
        node_.title = found_.value(item, Name);
        node_.url = kind == BookmarkNode::Kind::Bookmark ? found_.value(item, Url) : std::string_view();
        node_.added = chromiumTime(found_.value(item, DateAdded));
        node_.modified = chromiumTime(found_.value(item, DateModified));
        node_.visited = chromiumTime(found_.value(item, DateLastUsed));
        node_.toolbar = false;
        return node_;
    }

    std::size_t bookmarksIn(std::size_t root) const
    {
        std::size_t count = 0;
        for (std::size_t i = root + 1; i < items_.size() && items_[i].parent != JsonItem::NoParent; ++i)
            count += kindOf(found_, i) == BookmarkNode::Kind::Bookmark;
        return count;
    }

    static constexpr std::size_t Skipped = None - 1;

    const JsonItems& found_;
    const std::vector<JsonItem>& items_;
    std::vector<std::size_t> placed_; // each item's index in the tree
    BookmarkNode node_;
    SourceReading reading_;
};

} // namespace

SourceReading readChromiumBookmarks(SourceBytes bytes)
{
    constexpr std::string_view Kind = "a Chromium bookmarks file";
    const std::size_t size = bytes.view().size();
    const JsonItems found = collectJsonItems(std::move(bytes), Keys, "roots", Kind);
    if (!found.entriesSeen)
        throw SourceReadError("not " + std::string(Kind) + ": no \"roots\" object");
    return ChromiumLayout(found, size).take();
}
