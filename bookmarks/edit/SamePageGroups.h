// The bookmarks of a tree grouped by the page they show: those whose URLs UrlNormalizer makes one
// text are one group, numbered in the order their first bookmark comes. What --unique=same-page
// drops and --duplicates reports.
#pragma once

#include "BookmarkTree.h"

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string_view>
#include <vector>

class SamePageGroups
{
public:
    static constexpr std::uint32_t NoGroup = UINT32_MAX;

    explicit SamePageGroups(const BookmarkTree& tree);
    SamePageGroups(const SamePageGroups&) = delete;
    SamePageGroups& operator=(const SamePageGroups&) = delete;

    // The group of the n-th bookmark in document order (separators and folders not counted);
    // NoGroup for a bookmark with no URL, which has no page to share.
    std::uint32_t groupOf(std::size_t bookmark) const { return groupOfBookmark_[bookmark]; }
    std::size_t size(std::uint32_t group) const { return sizes_[group]; }
    std::string_view url(std::uint32_t group) const { return urls_[group]; }
    std::size_t count() const { return sizes_.size(); }
    // Whether any group holds more than one bookmark: most files have no page twice, and need no
    // second walk.
    bool anyRepeated() const { return repeated_; }

    // Lets the URLs go, for a caller that needs only the groups: url() has none after it.
    void forgetUrls();

private:
    // The normalised URLs end to end, as RepeatedUrls keeps its URLs: a string of each's own
    // doubled their room.
    std::optional<std::pmr::monotonic_buffer_resource> storage_{std::in_place};
    std::vector<std::string_view> urls_;
    std::vector<std::uint32_t> sizes_;
    std::vector<std::uint32_t> groupOfBookmark_;
    bool repeated_ = false;
};
