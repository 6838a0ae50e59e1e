// Firefox's bookmarks as its places database and its backups hold them, and the tree of Firefox's
// own HTML export made from them: the menu's content at the top, then the toolbar, "Other
// Bookmarks" and the mobile root as folders when they have children; the tags root is left out
// (its folders are the bookmarks' tags) and place: queries are skipped and counted.
#pragma once

#include "SourceReading.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class PlacesRole { None, Root, Menu, Toolbar, Tags, Unfiled, Mobile };

struct PlacesItem {
    enum class Type { Bookmark = 1, Folder = 2, Separator = 3 };

    std::int64_t id = 0;
    std::int64_t parent = 0;
    Type type = Type::Bookmark;
    PlacesRole role = PlacesRole::None;
    std::string title;
    std::string url;
    std::optional<std::int64_t> added; // seconds since 1970
    std::optional<std::int64_t> modified;
    std::optional<std::int64_t> visited;
    std::vector<std::string> tags;
    std::optional<std::string> keyword;
    std::optional<std::string> description;
};

// Firefox keeps times as microseconds since 1970; 0 or less means none.
std::optional<std::int64_t> placesTime(std::int64_t microseconds);

// The tree of the items, which come in each folder's order (a child's place among its folder's
// children is its place among the items). Items not reachable from the menu, toolbar, unfiled or
// mobile roots are not in the tree; a folder met twice is left out the second time.
SourceReading layoutPlaces(const std::vector<PlacesItem>& items);
