// The link check of a tree, by URL as the bookmarks hold it: bookmarks that share a URL share its
// check, so the report stays right whatever is done to the tree afterwards (--unique, --folder).
#pragma once

#include "LinkCheck.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class LinkReport
{
public:
    // Keeps the first check of a URL: a later one for the same URL changes nothing.
    void add(std::string url, LinkCheck check);
    // nullptr when the URL was not checked (no bookmark had it, or it was empty).
    const LinkCheck* find(std::string_view url) const;
    // The check as the writers show it: a URL the report does not hold is "not checked".
    const LinkCheck& of(std::string_view url) const;
    std::size_t size() const { return checks_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, LinkCheck, Hash, std::equal_to<>> checks_;
};
