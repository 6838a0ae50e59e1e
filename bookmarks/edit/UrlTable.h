// The URLs of a tree each numbered once, in one flat table: what tells a URL seen before, for the
// exact duplicates and for the pages two URLs share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The zeroed slots of a table for most URLs.
std::vector<std::uint64_t> urlTableSlots(std::size_t most);
[[noreturn]] void urlTableFull();

// Open addressing, each slot a URL's hash in its high half and its number + 1 in the low (0 an
// empty slot): a node-based set would allocate, and miss the cache, for each of a million URLs.
// The table keeps no URL: the caller keeps them by number, and a URL is compared only where its
// hash matches.
//
// The slot a URL lands on is nearly never in the cache, so each URL is looked up only once the
// next has come, its slot fetched meanwhile.
template <typename Ticket> class UrlTable
{
public:
    // Fewer numbers than this, so that number + 1 fits a slot's low half.
    static constexpr std::uint32_t MostUrls = UINT32_MAX - 1;

    // Room for most URLs, a slot in two left empty however many come.
    explicit UrlTable(std::size_t most) : slots_(urlTableSlots(most)) {}

    // Numbers the URL: the number of the URL before it equal(number, url) finds it to be, or else
    // the next number, counted from 0. Hands each URL's number to done(ticket, number) with the
    // ticket given with it, one URL late, and the last in finish(). Throws std::length_error past
    // MostUrls.
    template <typename Equal, typename Done>
    void add(std::string_view url, Ticket ticket, const Equal& equal, const Done& done)
    {
        const std::uint64_t hash = std::hash<std::string_view>{}(url);
        __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
        finish(equal, done);
        pendingUrl_.assign(url);
        pendingHash_ = hash;
        pending_ = ticket;
        hasPending_ = true;
    }

    // After the last add(): the last URL's number to done.
    template <typename Equal, typename Done> void finish(const Equal& equal, const Done& done)
    {
        if (!hasPending_)
            return;
        hasPending_ = false;
        done(pending_, find(equal));
    }

private:
    static constexpr std::uint64_t LowHalf = 0xFFFFFFFF;

    template <typename Equal> std::uint32_t find(const Equal& equal)
    {
        const std::uint64_t tag = pendingHash_ & ~LowHalf;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = pendingHash_ & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots_[i];
            if (slot == 0) {
                if (count_ >= MostUrls)
                    urlTableFull();
                slots_[i] = tag | (std::uint64_t{count_} + 1);
                return count_++;
            }
            const auto number = static_cast<std::uint32_t>((slot & LowHalf) - 1);
            if ((slot & ~LowHalf) == tag && equal(number, std::string_view(pendingUrl_)))
                return number;
        }
    }

    std::vector<std::uint64_t> slots_;
    std::uint32_t count_ = 0;
    std::string pendingUrl_; // kept: the caller's text may change before it is looked up
    std::uint64_t pendingHash_ = 0;
    Ticket pending_{};
    bool hasPending_ = false;
};
