// The URLs of a tree each numbered once, in one flat table: what tells a URL seen before, for the
// exact duplicates and for the pages two URLs share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// Open addressing, each slot a URL's hash in its high half and its number + 1 in the low (0 an
// empty slot). A node-based set cost a cache miss and an allocation for each of a million URLs, a
// quarter of the whole run. The table keeps no URL: the caller keeps them by number, and a URL is
// compared only where its hash matches.
class UrlTable
{
public:
    // Fewer numbers than this, so that number + 1 fits a slot's low half.
    static constexpr std::uint32_t MostUrls = UINT32_MAX - 1;

    // Room for most URLs, a slot in two left empty however many come.
    explicit UrlTable(std::size_t most);

    // The number of the URL: that of the URL equal(number) finds it to be, or else the next
    // number, counted from 0, which it now has. Throws std::length_error past MostUrls.
    template <typename Equal>
    std::uint32_t find(std::string_view url, const Equal& equal)
    {
        const std::uint64_t hash = std::hash<std::string_view>{}(url);
        const std::uint64_t tag = hash & ~LowHalf;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots_[i];
            if (slot == 0)
                return add(slots_[i], tag);
            const auto number = static_cast<std::uint32_t>((slot & LowHalf) - 1);
            if ((slot & ~LowHalf) == tag && equal(number))
                return number;
        }
    }

    // How many URLs have a number.
    std::size_t size() const { return count_; }

private:
    static constexpr std::uint64_t LowHalf = 0xFFFFFFFF;

    std::uint32_t add(std::uint64_t& slot, std::uint64_t tag);

    std::vector<std::uint64_t> slots_;
    std::uint32_t count_ = 0;
};
