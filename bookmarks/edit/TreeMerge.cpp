#include "TreeMerge.h"

#include "NodeEncoding.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// Keys no parent and title give: a title key starts with its parent's four bytes and a 'F'.
constexpr std::string_view ToolbarKey = "toolbar";
constexpr std::string_view UnfiledKey = "unfiled";

std::string keyOf(std::uint32_t parent, const BookmarkNode& folder)
{
    // Only at the top: a toolbar folder inside another one would otherwise be merged into its own
    // ancestor.
    if (folder.depth == 1 && folder.toolbar)
        return std::string(ToolbarKey);
    if (folder.depth == 1 && folder.unfiled)
        return std::string(UnfiledKey);
    std::string key(sizeof parent, '\0');
    std::memcpy(key.data(), &parent, sizeof parent);
    key += 'F';
    key += folder.title;
    return key;
}

} // namespace

TreeMerge::TreeMerge()
{
    folders_.emplace_back();
}

std::uint32_t TreeMerge::folderFor(std::uint32_t parent, const BookmarkNode& node, const Item& header)
{
    const auto [found, added] = folderOfKey_.try_emplace(keyOf(parent, node), folders_.size());
    if (!added)
        return found->second;
    if (folders_.size() == NotAFolder)
        throw std::length_error("too many folders to merge");
    Item folder = header;
    folder.folder = static_cast<std::uint32_t>(folders_.size());
    folders_.push_back(Folder{folder, {}});
    folders_[parent].children.push_back(folder);
    return folder.folder;
}

void TreeMerge::add(BookmarkTree tree)
{
    if (sources_.size() == NotAFolder)
        throw std::length_error("too many trees to merge");
    const auto source = static_cast<std::uint32_t>(sources_.size());
    sources_.push_back(std::move(tree));
    // A tree read whole has let none of its encoding go, so an offset is one into encoded().
    const std::string_view encoded = sources_.back().encoded();
    std::vector<std::uint32_t> mergedAt{0}; // the merged folder of each depth of the open folders
    BookmarkNode node;
    for (std::size_t offset = 0; offset < encoded.size();) {
        const Item item{source, NotAFolder, offset};
        offset = decodeNode(encoded, offset, node);
        mergedAt.resize(node.depth);
        const std::uint32_t parent = mergedAt.back();
        if (node.kind == BookmarkNode::Kind::Folder)
            mergedAt.push_back(folderFor(parent, node, item));
        else
            folders_[parent].children.push_back(item);
    }
}

BookmarkTree TreeMerge::take()
{
    BookmarkTree merged;
    if (!sources_.empty())
        merged.root() = sources_.front().root();
    struct Open {
        std::uint32_t folder;
        std::size_t next;
        std::size_t index; // in the merged tree
    };
    std::vector<Open> open{{0, 0, BookmarkTree::Root}};
    BookmarkNode node;
    while (!open.empty()) {
        Open& top = open.back();
        std::vector<Item>& children = folders_[top.folder].children;
        if (top.next == children.size()) {
            std::vector<Item>().swap(children); // its room is free for the nodes still to come
            open.pop_back();
            continue;
        }
        const Item item = children[top.next++];
        decodeNode(sources_[item.source].encoded(), item.offset, node);
        const std::size_t index = merged.add(top.index, node);
        if (item.folder != NotAFolder)
            open.push_back(Open{item.folder, 0, index});
    }
    sources_.clear();
    folders_.assign(1, Folder{});
    folderOfKey_.clear();
    return merged;
}
