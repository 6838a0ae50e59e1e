// How --sort orders the nodes of each folder, and the names the command line gives it.
#pragma once

#include <optional>
#include <span>
#include <string_view>

struct SortOrder {
    enum class Key { Title, Url, Added, Visited };

    Key key = Key::Title;
    bool foldersFirst = false; // folders before the other nodes of each section

    bool operator==(const SortOrder&) const = default;
};

// The keys' names in the order --help lists them: title, url, added, visited.
std::span<const std::string_view> sortKeyNames();
// What follows a key, after a comma, to put the folders first.
inline constexpr std::string_view FoldersFirstName = "folders-first";

// "KEY" or "KEY,folders-first"; nullopt for anything else.
std::optional<SortOrder> sortOrderNamed(std::string_view text);
