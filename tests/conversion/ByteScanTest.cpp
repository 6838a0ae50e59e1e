#include "ByteScan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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

} // namespace
