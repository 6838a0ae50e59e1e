#include "ChromiumReader.h"

#include "JsonTreeCollector.h"
#include "SourceReadError.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

namespace {

enum Key { Name, Url, Type, DateAdded, DateModified, DateLastUsed };
constexpr std::array<std::string_view, 6> Keys = {"name", "url", "type", "date_added", "date_modified",
                                                  "date_last_used"};

// The roots the browser's export writes, in the order it writes them.
constexpr std::string_view BarRoot = "bookmark_bar";
constexpr std::string_view OtherRoot = "other";
constexpr std::string_view SyncedRoot = "synced";

// Microseconds from 1601-01-01 to 1970-01-01, the start of the file's dates and of the tree's.
constexpr std::int64_t WindowsEpochSeconds = 11644473600;

// The file's dates are microseconds since 1601 as decimal text; 0 means none.
std::optional<std::int64_t> chromiumTime(const std::string& text)
{
    std::int64_t microseconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), microseconds);
    if (error != std::errc() || end != text.data() + text.size() || microseconds <= 0)
        return std::nullopt;
    return microseconds / 1000000 - WindowsEpochSeconds;
}

BookmarkNode nodeOf(const JsonItem& item, BookmarkNode::Kind kind)
{
    BookmarkNode node;
    node.kind = kind;
    node.title = item.values[Name];
    if (kind == BookmarkNode::Kind::Bookmark)
        node.url = item.values[Url];
    node.added = chromiumTime(item.values[DateAdded]);
    node.modified = chromiumTime(item.values[DateModified]);
    node.visited = chromiumTime(item.values[DateLastUsed]);
    return node;
}

std::optional<BookmarkNode::Kind> kindOf(const JsonItem& item)
{
    if (item.values[Type] == "url" && !item.values[Url].empty())
        return BookmarkNode::Kind::Bookmark;
    if (item.values[Type] == "folder")
        return BookmarkNode::Kind::Folder;
    return std::nullopt;
}

class ChromiumLayout
{
public:
    explicit ChromiumLayout(const std::vector<JsonItem>& items) : items_(items), placed_(items.size(), None) {}

    SourceReading take()
    {
        for (std::string_view root : {BarRoot, OtherRoot, SyncedRoot})
            for (std::size_t i = 0; i < items_.size(); ++i)
                if (items_[i].parent == JsonItem::NoParent && items_[i].entry == root)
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
        const JsonItem& item = items_[root];
        if (item.entry == OtherRoot) {
            placed_[root] = BookmarkTree::Root;
        } else if (item.entry == BarRoot || item.hasChildren) {
            BookmarkNode folder = nodeOf(item, BookmarkNode::Kind::Folder);
            folder.toolbar = item.entry == BarRoot;
            placed_[root] = reading_.tree.add(BookmarkTree::Root, std::move(folder));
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
            const JsonItem& up = items_[items_[i].parent];
            const std::size_t parent = placed_[items_[i].parent];
            const auto kind = kindOf(items_[i]);
            const bool inFolder = up.parent == JsonItem::NoParent || kindOf(up) == BookmarkNode::Kind::Folder;
            if (parent == Skipped || !kind || !inFolder) {
                placed_[i] = Skipped;
                continue;
            }
            placed_[i] = reading_.tree.add(parent, nodeOf(items_[i], *kind));
        }
    }

    std::size_t bookmarksIn(std::size_t root) const
    {
        std::size_t count = 0;
        for (std::size_t i = root + 1; i < items_.size() && items_[i].parent != JsonItem::NoParent; ++i)
            count += kindOf(items_[i]) == BookmarkNode::Kind::Bookmark;
        return count;
    }

    static constexpr std::size_t Skipped = None - 1;

    const std::vector<JsonItem>& items_;
    std::vector<std::size_t> placed_; // each item's index in the tree
    SourceReading reading_;
};

} // namespace

SourceReading readChromiumBookmarks(std::string_view bytes)
{
    constexpr std::string_view Kind = "a Chromium bookmarks file";
    const JsonItems found = collectJsonItems(bytes, Keys, "roots", Kind);
    if (!found.entriesSeen)
        throw SourceReadError("not " + std::string(Kind) + ": no \"roots\" object");
    return ChromiumLayout(found.items).take();
}
