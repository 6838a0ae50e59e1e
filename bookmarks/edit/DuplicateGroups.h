// The bookmarks that are the same page, as --duplicates reports them: each page with more than one
// bookmark, by its normalised URL, with where each of its bookmarks is, in the order they come.
#pragma once

#include "BookmarkTree.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DuplicateBookmark {
    std::string folder; // as the csv folder column writes it
    std::string title;
    std::optional<std::int64_t> added;
};

struct DuplicateGroup {
    std::string url; // UrlNormalizer's same-page form
    std::vector<DuplicateBookmark> bookmarks;
};

using DuplicateGroups = std::vector<DuplicateGroup>;

// The groups in the order their first bookmarks come.
DuplicateGroups findDuplicates(const BookmarkTree& tree);

// How many bookmarks the groups hold.
std::size_t duplicateBookmarkCount(const DuplicateGroups& groups);
