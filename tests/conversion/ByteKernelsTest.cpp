#include "ByteKernels.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace {

// One way of the kernels: the fast one or its scalar twin. Every row below runs through both, so
// the fast way is held to what the plain loop means.
struct KernelWay {
    const char* name;
    std::size_t (*findByteNear)(std::string_view, std::size_t, char);
    bool (*containsAnyOf)(std::string_view, char, char, char, char);
    std::size_t (*asciiPrefixLength)(std::string_view);
    std::size_t (*firstInvalidUtf8)(std::string_view);
    std::optional<std::uint32_t> (*eightDigits)(const char*);
};

const KernelWay Fast{"fast",
                     &byteKernels::findByteNear,
                     &byteKernels::containsAnyOf,
                     &byteKernels::asciiPrefixLength,
                     &byteKernels::firstInvalidUtf8,
                     &byteKernels::eightDigits};
const KernelWay Scalar{"scalar",
                       &byteKernels::scalar::findByteNear,
                       &byteKernels::scalar::containsAnyOf,
                       &byteKernels::scalar::asciiPrefixLength,
                       &byteKernels::scalar::firstInvalidUtf8,
                       &byteKernels::scalar::eightDigits};

class ByteKernelsTest : public testing::TestWithParam<KernelWay>
{
};

// The fast ways change step at 8, 16, 32 and 64 bytes and overlap their last step, so the byte
// looked for is put at every place of buffers of every length around those widths, on a buffer
// that starts off any alignment, with a 0x01 byte after it (the cheap zero test's false mark) and
// the same byte again later.
TEST_P(ByteKernelsTest, FindByteNearFindsTheFirstWhereverItLies)
{
    const KernelWay& way = GetParam();
    for (std::size_t length = 0; length <= 200; ++length) {
        std::string buffer(length + 1, 'x');
        const std::string_view empty(buffer.data() + 1, length);
        for (std::size_t from = 0; from <= length; from += 5)
            ASSERT_EQ(way.findByteNear(empty, from, '<'), length) << "no hit, length " << length;
        for (std::size_t hit = 0; hit < length; ++hit) {
            buffer.assign(length + 1, 'x');
            buffer[1 + hit] = '<';
            if (hit + 1 < length)
                buffer[2 + hit] = '\x3d'; // '<' + 1: one more than the byte, as 0x01 is for 0
            if (hit + 9 < length)
                buffer[10 + hit] = '<';
            const std::string_view text(buffer.data() + 1, length);
            ASSERT_EQ(way.findByteNear(text, 0, '<'), hit) << "length " << length << ", hit " << hit;
            ASSERT_EQ(way.findByteNear(text, hit, '<'), hit) << "from the hit itself";
        }
    }
}

TEST_P(ByteKernelsTest, ContainsAnyOfSeesEachByteAtEveryPlace)
{
    const KernelWay& way = GetParam();
    for (std::size_t length = 0; length <= 70; ++length) {
        std::string buffer(length + 1, 'y');
        EXPECT_FALSE(way.containsAnyOf(std::string_view(buffer.data() + 1, length), ',', '"', '\n', '\r'))
            << "length " << length;
        for (std::size_t at = 0; at < length; ++at) {
            for (const char c : {',', '"', '\n', '\r'}) {
                buffer.assign(length + 1, 'y');
                buffer[1 + at] = c;
                ASSERT_TRUE(
                    way.containsAnyOf(std::string_view(buffer.data() + 1, length), ',', '"', '\n', '\r'))
                    << "length " << length << ", at " << at << ", byte " << int(c);
            }
        }
    }
}

// Bytes next to the four in value (+, -, \x0b, \x0c, !, #) and bytes of 0x80 and more are no hit.
TEST_P(ByteKernelsTest, ContainsAnyOfTakesNoNeighbourForAHit)
{
    const KernelWay& way = GetParam();
    std::string neighbours = "+-\x0b\x0c!#\x09\x0e\x80\xac\xa2\xff";
    for (int repeat = 0; repeat < 4; ++repeat)
        neighbours += neighbours;
    EXPECT_FALSE(way.containsAnyOf(neighbours, ',', '"', '\n', '\r'));
}

struct Utf8Row {
    const char* name;
    std::string text;
    std::size_t asciiPrefix;
    std::size_t firstInvalid; // npos: all of it is well-formed
};

// Each row is also tried after ASCII padding of every length up to 70, so that the bytes that
// matter fall at every place of the fast way's blocks and words.
const Utf8Row Utf8Rows[] = {
    {"nominal: ASCII only", "plain text", 10, std::string_view::npos},
    {"nominal: two-byte letter", "caf\xc3\xa9", 3, std::string_view::npos},
    {"nominal: three-byte character", "\xe2\x82\xac", 0, std::string_view::npos},
    {"nominal: four-byte character", "x\xf0\x9f\x98\x80", 1, std::string_view::npos},
    {"invalid: lone continuation byte", "ab\x80", 2, 2},
    {"invalid: overlong two-byte form", "\xc0\xaf", 0, 0},
    {"invalid: overlong three-byte form", "\xe0\x80\xaf", 0, 0},
    {"invalid: surrogate", "\xed\xa0\x80", 0, 0},
    {"invalid: past U+10FFFF", "\xf4\x90\x80\x80", 0, 0},
    {"invalid: sequence cut off at the end", "ok\xe2\x82", 2, 2},
    {"invalid: after a valid sequence", "\xc3\xa9\xff", 0, 2},
    {"robustness: NUL is ASCII", std::string("a\0b", 3), 3, std::string_view::npos},
};

TEST_P(ByteKernelsTest, Utf8RowsWhereverTheyLie)
{
    const KernelWay& way = GetParam();
    for (const Utf8Row& row : Utf8Rows) {
        for (std::size_t pad = 0; pad <= 70; ++pad) {
            const std::string text = std::string(pad, 'p') + row.text;
            EXPECT_EQ(way.asciiPrefixLength(text), pad + row.asciiPrefix) << row.name << ", pad " << pad;
            const std::size_t invalid =
                row.firstInvalid == std::string_view::npos ? row.firstInvalid : pad + row.firstInvalid;
            EXPECT_EQ(way.firstInvalidUtf8(text), invalid) << row.name << ", pad " << pad;
        }
    }
}

struct DigitsRow {
    const char* name;
    const char* text; // eight bytes at least
    std::optional<std::uint32_t> value;
};

const DigitsRow DigitsRows[] = {
    {"nominal: a date's first eight digits", "1700000000", 17000000},
    {"nominal: all zeros", "00000000", 0},
    {"nominal: all nines", "99999999", 99999999},
    {"nominal: every digit once", "12345678", 12345678},
    {"invalid: a letter at the end", "1234567a", std::nullopt},
    {"invalid: ':' just past '9'", "1234:678", std::nullopt},
    {"invalid: '/' just before '0'", "/2345678", std::nullopt},
    {"invalid: a byte with 0x30's low bits and a high bit",
     "1234\xb5"
     "678",
     std::nullopt},
    {"invalid: a space", "1234 678", std::nullopt},
    {"invalid: minus sign", "-1234567", std::nullopt},
};

TEST_P(ByteKernelsTest, EightDigitsRows)
{
    const KernelWay& way = GetParam();
    for (const DigitsRow& row : DigitsRows)
        EXPECT_EQ(way.eightDigits(row.text), row.value) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Ways, ByteKernelsTest, testing::Values(Fast, Scalar),
                         [](const auto& info) { return std::string(info.param.name); });

// The table and the word helpers have no twin: they are checked against the standard library's
// C-locale classification and a byte-by-byte reading, over every byte value.
TEST(ByteClassesTest, EveryByteValueIsClassedAsTheCLocaleClassesIt)
{
    using namespace byteKernels;
    for (int value = 0; value < 256; ++value) {
        const char c = static_cast<char>(value);
        const bool ascii = value < 0x80;
        EXPECT_EQ(isAsciiAlpha(c), ascii && std::isalpha(value)) << value;
        EXPECT_EQ(isAsciiDigit(c), ascii && std::isdigit(value)) << value;
        EXPECT_EQ(isAsciiHexDigit(c), ascii && std::isxdigit(value)) << value;
        EXPECT_EQ(toAsciiLower(c), ascii ? static_cast<char>(std::tolower(value)) : c) << value;
        // HTML's whitespace is C's less the vertical tab.
        EXPECT_EQ(isHtmlSpace(c), ascii && std::isspace(value) && value != '\v') << value;
    }
}

TEST(ByteWordsTest, MarksAreTheBytesInTextOrder)
{
    using namespace byteKernels;
    const char text[] = "a\0b\0\0cc\x01";
    const std::uint64_t word = wordAt(text);
    EXPECT_EQ(zeroBytes(word), 0x0000008080008000ULL) << "bytes 1, 3 and 4";
    EXPECT_EQ(bytesEqual(word, 'c'), 0x0080800000000000ULL) << "bytes 5 and 6";
    EXPECT_EQ(firstMarked(zeroBytes(word)), 1u);
    EXPECT_EQ(firstMarked(firstZeroBytes(word)), 1u) << "the cheap test's first mark is exact";
}

struct Utf8EncodingRow {
    const char* name;
    char32_t codePoint;
    std::string_view bytes;
};

TEST(AppendUtf8Test, EachLengthAtItsBounds)
{
    const Utf8EncodingRow rows[] = {
        {"one byte: NUL", 0, std::string_view("\0", 1)},
        {"one byte: last", 0x7F, "\x7f"},
        {"two bytes: first", 0x80, "\xc2\x80"},
        {"two bytes: last", 0x7FF, "\xdf\xbf"},
        {"three bytes: first", 0x800, "\xe0\xa0\x80"},
        {"three bytes: replacement character", byteKernels::ReplacementCharacter,
         byteKernels::ReplacementUtf8},
        {"four bytes: first", 0x10000, "\xf0\x90\x80\x80"},
        {"four bytes: last", 0x10FFFF, "\xf4\x8f\xbf\xbf"},
    };
    for (const Utf8EncodingRow& row : rows) {
        std::string out = "x";
        byteKernels::appendUtf8(out, row.codePoint);
        EXPECT_EQ(out, "x" + std::string(row.bytes)) << row.name;
        EXPECT_EQ(byteKernels::firstInvalidUtf8(out), std::string_view::npos) << row.name;
    }
}

} // namespace
