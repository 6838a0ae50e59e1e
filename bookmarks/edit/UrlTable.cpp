#include "UrlTable.h"

#include "HugePages.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

std::vector<std::uint64_t> urlTableSlots(std::size_t most)
{
    // Each lookup lands on a slot at random: on pages of 4 KB a table of megabytes missed the TLB
    // nearly every time. The room is advised before it is first touched, which the zeroing does.
    const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, most * 2));
    std::vector<std::uint64_t> slots;
    slots.reserve(size);
    adviseHugePages(slots.data(), size * sizeof(std::uint64_t));
    slots.resize(size);
    return slots;
}

void urlTableFull()
{
    throw std::length_error("more distinct URLs than a table can number");
}
