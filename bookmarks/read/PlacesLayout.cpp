#include "PlacesLayout.h"

#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// The names Firefox's English export gives the roots; the database calls them "toolbar", ...
constexpr std::string_view ToolbarTitle = "Bookmarks Toolbar";
constexpr std::string_view UnfiledTitle = "Other Bookmarks";
constexpr std::string_view MobileTitle = "Mobile Bookmarks";

constexpr std::string_view QueryScheme = "place:";

class PlacesTreeBuilder
{
public:
    explicit PlacesTreeBuilder(const std::vector<PlacesItem>& items) : items_(items), visited_(items.size())
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            children_[items[i].parent].push_back(i);
            if (items[i].role != PlacesRole::None && items[i].role != PlacesRole::Root)
                roots_.emplace(items[i].role, i);
        }
    }

    SourceReading take()
    {
        if (const auto menu = roots_.find(PlacesRole::Menu); menu != roots_.end())
            placeChildren(menu->second, BookmarkTree::Root);
        placeRootFolder(PlacesRole::Toolbar, ToolbarTitle);
        placeRootFolder(PlacesRole::Unfiled, UnfiledTitle);
        placeRootFolder(PlacesRole::Mobile, MobileTitle);
        return std::move(reading_);
    }

private:
    void placeRootFolder(PlacesRole role, std::string_view title)
    {
        const auto root = roots_.find(role);
        if (root == roots_.end() || childrenOf(root->second).empty())
            return;
        // A root is a folder whatever its item's type says.
        PlacesItem asFolder = items_[root->second];
        asFolder.type = PlacesItem::Type::Folder;
        BookmarkNode folder = nodeOf(asFolder);
        folder.title = title;
        folder.toolbar = role == PlacesRole::Toolbar;
        folder.unfiled = role == PlacesRole::Unfiled;
        placeChildren(root->second, reading_.tree.add(BookmarkTree::Root, std::move(folder)));
    }

    const std::vector<std::size_t>& childrenOf(std::size_t item) const
    {
        static const std::vector<std::size_t> none;
        const auto found = children_.find(items_[item].id);
        return found == children_.end() ? none : found->second;
    }

    // Depth first with a stack of its own: the database decides how deep folders go.
    void placeChildren(std::size_t container, std::size_t treeFolder)
    {
        struct Open {
            const std::vector<std::size_t>* children;
            std::size_t next;
            std::size_t treeFolder;
        };
        visited_[container] = true;
        std::vector<Open> open{{&childrenOf(container), 0, treeFolder}};
        while (!open.empty()) {
            Open& top = open.back();
            if (top.next == top.children->size()) {
                open.pop_back();
                continue;
            }
            const std::size_t item = (*top.children)[top.next++];
            const std::size_t parent = top.treeFolder;
            if (visited_[item] || items_[item].role != PlacesRole::None)
                continue;
            visited_[item] = true;
            // A query is a saved search, not a page; a bookmark with no URL has lost its place.
            const std::string_view url = items_[item].url;
            if (items_[item].type == PlacesItem::Type::Bookmark &&
                (url.empty() || url.starts_with(QueryScheme))) {
                ++reading_.leftOut;
                continue;
            }
            const std::size_t added = reading_.tree.add(parent, nodeOf(items_[item]));
            if (items_[item].type == PlacesItem::Type::Folder)
                open.push_back({&childrenOf(item), 0, added});
        }
    }

    static BookmarkNode nodeOf(const PlacesItem& item)
    {
        BookmarkNode node;
        switch (item.type) {
        case PlacesItem::Type::Folder:
            node.kind = BookmarkNode::Kind::Folder;
            break;
        case PlacesItem::Type::Separator:
            node.kind = BookmarkNode::Kind::Separator;
            return node;
        case PlacesItem::Type::Bookmark:
            node.kind = BookmarkNode::Kind::Bookmark;
            node.url = item.url;
            node.tags = item.tags;
            node.keyword = item.keyword;
            node.visited = item.visited;
            break;
        }
        node.title = item.title;
        node.added = item.added;
        node.modified = item.modified;
        node.description = item.description;
        return node;
    }

    const std::vector<PlacesItem>& items_;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> children_;
    std::unordered_map<PlacesRole, std::size_t> roots_;
    std::vector<bool> visited_;
    SourceReading reading_;
};

} // namespace

std::optional<std::int64_t> placesTime(std::int64_t microseconds)
{
    if (microseconds <= 0)
        return std::nullopt;
    return microseconds / 1000000;
}

SourceReading layoutPlaces(const std::vector<PlacesItem>& items)
{
    return PlacesTreeBuilder(items).take();
}
