#include "ByteScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Search = std::size_t (*)(const char*, std::size_t, char, char);

class ByteScanTest : public testing::TestWithParam<std::pair<const char*, Search>>
{
};

// Both ways read the buffer in blocks or stretches, the fast one with a last block that overlaps
// the one before, so every length around those widths, every place of the hit and both bytes are
// tried, on a buffer that starts off any alignment.
TEST_P(ByteScanTest, FindsTheFirstOfTwoBytesWhereverItLies)
{
    const Search findEitherByte = GetParam().second;
    for (std::size_t length = 0; length <= 600; ++length) {
        std::string buffer(length + 1, 'x');
        const char* data = buffer.data() + 1;
        EXPECT_EQ(findEitherByte(data, length, '<', '>'), length) << "no hit, length " << length;
        for (std::size_t hit = 0; hit < length; ++hit) {
            for (const char c : {'<', '>'}) {
                buffer.assign(length + 1, 'x');
                buffer[1 + hit] = c;
                if (hit + 7 < length)
                    buffer[1 + hit + 7] = c == '<' ? '>' : '<'; // a later hit of the other byte
                ASSERT_EQ(findEitherByte(buffer.data() + 1, length, '<', '>'), hit)
                    << "length " << length << ", hit " << hit << ", byte " << c;
            }
        }
    }
}

TEST_P(ByteScanTest, NulAndHighBytesAreOrdinaryBytes)
{
    const Search findEitherByte = GetParam().second;
    const std::string buffer(std::string(40, 'y') + std::string(1, '\0') + "\xff");
    EXPECT_EQ(findEitherByte(buffer.data(), buffer.size(), '\xff', '\0'), 40u);
    EXPECT_EQ(findEitherByte(buffer.data(), buffer.size(), '\xff', 'z'), 41u);
}

INSTANTIATE_TEST_SUITE_P(Ways, ByteScanTest,
                         testing::Values(std::pair<const char*, Search>{"chosen", &::findEitherByte},
                                         std::pair<const char*, Search>{"memchr", &findEitherByteWithMemchr}),
                         [](const auto& info) { return std::string(info.param.first); });

using StopSearch = std::size_t (*)(const char*, std::size_t, std::uint32_t*);

std::vector<std::uint32_t> stopsOf(StopSearch find, const char* data, std::size_t size)
{
    std::vector<std::uint32_t> positions(size);
    positions.resize(find(data, size, positions.data()));
    return positions;
}

bool isStop(char c)
{
    return std::find(std::begin(ReaderStops), std::end(ReaderStops), c) != std::end(ReaderStops);
}

class ReaderStopsTest : public testing::TestWithParam<std::pair<const char*, StopSearch>>
{
};

// Every byte value, alone and as a buffer full of it, so that bytes sharing a stop's low or high
// four bits (":" beside LF, "=" beside CR) and bytes of 0x80 or more are seen not to be stops.
TEST_P(ReaderStopsTest, EveryByteValueIsAStopExactlyWhenListed)
{
    const StopSearch find = GetParam().second;
    for (int value = 0; value < 256; ++value) {
        const char c = static_cast<char>(value);
        for (const std::size_t length : {1, 8, 63, 64, 65, 200}) {
            const std::string buffer(length, c);
            EXPECT_EQ(stopsOf(find, buffer.data(), length).size(), isStop(c) ? length : 0)
                << "byte " << value << ", length " << length;
        }
    }
}

// Stops wherever they lie, on buffers of every length around the widths read at a time and off
// any alignment, against the plain reading of the bytes.
TEST_P(ReaderStopsTest, FindsEveryStopInOrder)
{
    const StopSearch find = GetParam().second;
    std::mt19937 random(7);
    std::string bytes(400, 'x');
    for (char& c : bytes)
        c = random() % 4 == 0 ? ReaderStops[random() % std::size(ReaderStops)] : static_cast<char>(random());
    for (std::size_t offset = 0; offset < 3; ++offset) {
        for (std::size_t length = 0; offset + length <= bytes.size(); ++length) {
            std::vector<std::uint32_t> expected;
            for (std::size_t i = 0; i < length; ++i)
                if (isStop(bytes[offset + i]))
                    expected.push_back(static_cast<std::uint32_t>(i));
            ASSERT_EQ(stopsOf(find, bytes.data() + offset, length), expected)
                << "offset " << offset << ", length " << length;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ReaderStopsTest,
                         testing::Values(std::pair<const char*, StopSearch>{"chosen", &::findReaderStops},
                                         std::pair<const char*, StopSearch>{"words",
                                                                            &findReaderStopsByWords}),
                         [](const auto& info) { return std::string(info.param.first); });

} // namespace
