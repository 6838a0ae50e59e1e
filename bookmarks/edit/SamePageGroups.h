// The bookmarks of a tree grouped by the page they show: those whose URLs UrlNormalizer makes one
// text are one group, numbered in the order their first bookmark comes. What --unique=same-page
// drops and --duplicates reports.
#pragma once

#include "BookmarkTree.h"
#include "UrlNormalizer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SamePageGroups
{
public:
    static constexpr std::uint32_t NoGroup = UINT32_MAX;

    // The tree must outlive the groups and not change: url() reads it again.
    explicit SamePageGroups(const BookmarkTree& tree);
    SamePageGroups(const SamePageGroups&) = delete;
    SamePageGroups& operator=(const SamePageGroups&) = delete;

    // The group of the n-th bookmark in document order (separators and folders not counted);
    // NoGroup for a bookmark with no URL, which has no page to share.
    std::uint32_t groupOf(std::size_t bookmark) const { return groupOfBookmark_[bookmark]; }
    std::size_t size(std::uint32_t group) const { return sizes_[group]; }
    // The group's normalised URL.
    std::string url(std::uint32_t group) const;
    std::size_t count() const { return sizes_.size(); }
    // Whether any group holds more than one bookmark: most files have no page twice, and need no
    // second walk.
    bool anyRepeated() const { return repeated_; }

private:
    // The normalised URL of the bookmark encoded at that offset, written into normal.
    void normalize(std::size_t offset, std::string& normal) const;

    const BookmarkTree& tree_;
    UrlNormalizer normalizer_;
    // Where the first bookmark of each group is in the tree's encoding: its URL is normalised
    // again when a later one's hash matches, most often a page indeed seen twice. A copy of each
    // normalised URL took a third of the tree's room again, and its pages cost more than that.
    std::vector<std::size_t> firstOffsets_;
    std::vector<std::uint32_t> sizes_;
    std::vector<std::uint32_t> groupOfBookmark_;
    bool repeated_ = false;
};
