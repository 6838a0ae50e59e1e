#include "UrlTable.h"

#include "HugePages.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

UrlTable::UrlTable(std::size_t most)
{
    // Each lookup lands on a slot at random: on pages of 4 KB a table of megabytes missed the TLB
    // nearly every time. The room is advised before it is first touched, which the zeroing does.
    const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, most * 2));
    slots_.reserve(size);
    adviseHugePages(slots_.data(), size * sizeof(std::uint64_t));
    slots_.resize(size);
}

std::uint32_t UrlTable::add(std::uint64_t& slot, std::uint64_t tag)
{
    if (count_ >= MostUrls)
        throw std::length_error("more distinct URLs than a table can number");
    slot = tag | (std::uint64_t{count_} + 1);
    return count_++;
}
