#include "ByteScan.h"

#include "ByteKernels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The C library has memchr for one byte and strpbrk only for NUL-terminated text, and lines hold
// NUL bytes, so the two-byte search is our own. It has to keep up with memchr, which reads 32
// bytes at a time: on x86-64 with AVX2 (chosen when the program starts) it does the same, and
// elsewhere it runs memchr for each byte over short stretches, so that a byte that is missing is
// never looked for through the whole rest of the buffer again and again.
std::size_t findEitherByteWithMemchr(const char* data, std::size_t size, char a, char b)
{
    constexpr std::size_t Stretch = 256;
    for (std::size_t from = 0; from < size; from += Stretch) {
        const std::size_t length = std::min(Stretch, size - from);
        const char* hitA = static_cast<const char*>(std::memchr(data + from, a, length));
        const std::size_t beforeA = hitA ? static_cast<std::size_t>(hitA - (data + from)) : length;
        if (const void* hitB = std::memchr(data + from, b, beforeA))
            return static_cast<std::size_t>(static_cast<const char*>(hitB) - data);
        if (hitA)
            return static_cast<std::size_t>(hitA - data);
    }
    return size;
}

std::size_t findReaderStopsByWords(const char* data, std::size_t size, std::uint32_t* positions)
{
    using namespace byteKernels;
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t word = wordAt(data + i);
        std::uint64_t stops = 0;
        for (const char stop : ReaderStops)
            stops |= bytesEqual(word, stop);
        for (; stops != 0; stops &= stops - 1)
            positions[count++] = static_cast<std::uint32_t>(i + firstMarked(stops));
    }
    for (; i < size; ++i)
        for (const char stop : ReaderStops)
            if (data[i] == stop)
                positions[count++] = static_cast<std::uint32_t>(i);
    return count;
}

namespace {

std::size_t findEitherBytewise(const char* data, std::size_t size, char a, char b)
{
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] == a || data[i] == b)
            return i;
    return size;
}

#if defined(__x86_64__)

__attribute__((target("avx2"))) __m256i hitsIn(const char* data, std::size_t at, __m256i a, __m256i b)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
    return _mm256_or_si256(_mm256_cmpeq_epi8(bytes, a), _mm256_cmpeq_epi8(bytes, b));
}

__attribute__((target("avx2"))) std::uint64_t maskOf(__m256i hits)
{
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

__attribute__((target("avx2"))) std::uint64_t hitsAt(const char* data, std::size_t at, __m256i a, __m256i b)
{
    return maskOf(hitsIn(data, at, a, b));
}

__attribute__((target("avx2"))) std::size_t findEitherAvx2(const char* data, std::size_t size, char a, char b)
{
    if (size < 32)
        return findEitherBytewise(data, size, a, b);
    const __m256i wantA = _mm256_set1_epi8(a);
    const __m256i wantB = _mm256_set1_epi8(b);
    std::size_t i = 0;
    // Four loads per test keep the loop on loads and compares; the hit is placed after.
    for (; i + 128 <= size; i += 128) {
        const __m256i h0 = hitsIn(data, i, wantA, wantB), h1 = hitsIn(data, i + 32, wantA, wantB);
        const __m256i h2 = hitsIn(data, i + 64, wantA, wantB), h3 = hitsIn(data, i + 96, wantA, wantB);
        if (_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h2, h3)),
                               _mm256_set1_epi8(-1)))
            continue;
        const std::uint64_t low = maskOf(h0) | maskOf(h1) << 32;
        if (low != 0)
            return i + static_cast<std::size_t>(std::countr_zero(low));
        return i + 64 + static_cast<std::size_t>(std::countr_zero(maskOf(h2) | maskOf(h3) << 32));
    }
    for (; i + 64 <= size; i += 64) {
        const std::uint64_t hits = hitsAt(data, i, wantA, wantB) | hitsAt(data, i + 32, wantA, wantB) << 32;
        if (hits != 0)
            return i + static_cast<std::size_t>(std::countr_zero(hits));
    }
    if (i + 32 <= size) {
        if (const std::uint64_t hits = hitsAt(data, i, wantA, wantB); hits != 0)
            return i + static_cast<std::size_t>(std::countr_zero(hits));
        i += 32;
    }
    if (i == size)
        return size;
    // The last few bytes in one more load that ends at the buffer's end, less the ones seen.
    const std::uint64_t hits = hitsAt(data, size - 32, wantA, wantB) >> (32 - (size - i));
    return hits != 0 ? i + static_cast<std::size_t>(std::countr_zero(hits)) : size;
}

// Each stop is found by its low four bits: a byte is a stop when it equals the entry for its low
// four bits in one of two tables, two tables as two stops share their low four bits. The unused
// entries are 0xff, which no byte that is looked up there can equal (a byte of 0x80 or more looks
// up 0). Two lookups and compares read each byte the way five compares would.
struct StopTables {
    std::array<char, 32> first{};
    std::array<char, 32> second{};
};

constexpr StopTables stopTables = [] {
    StopTables tables;
    tables.first.fill('\xff');
    tables.second.fill('\xff');
    for (const char stop : ReaderStops) {
        // The same entry in both 16-byte halves: the lookup works within each half.
        for (const std::size_t half : {0, 16}) {
            const std::size_t at = half + (static_cast<unsigned char>(stop) & 0x0f);
            char& entry = tables.first[at] == '\xff' ? tables.first[at] : tables.second[at];
            if (entry != '\xff')
                throw "three stops share their low four bits"; // stops the compile
            entry = stop;
        }
    }
    return tables;
}();

__attribute__((target("avx2"))) __m256i stopsIn(__m256i bytes, __m256i first, __m256i second)
{
    return _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_shuffle_epi8(first, bytes)),
                           _mm256_cmpeq_epi8(bytes, _mm256_shuffle_epi8(second, bytes)));
}

__attribute__((target("avx2"))) std::uint64_t readerStopsAt(const char* data)
{
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(stopTables.first.data()));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(stopTables.second.data()));
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32));
    return maskOf(stopsIn(low, first, second)) | maskOf(stopsIn(high, first, second)) << 32;
}

__attribute__((target("avx2"))) std::size_t findReaderStopsAvx2(const char* data, std::size_t size,
                                                                std::uint32_t* positions)
{
    std::size_t count = 0;
    auto place = [&](std::size_t at, std::uint64_t stops) {
        for (; stops != 0; stops &= stops - 1)
            positions[count++] =
                static_cast<std::uint32_t>(at + static_cast<std::size_t>(std::countr_zero(stops)));
    };
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64)
        if (const std::uint64_t stops = readerStopsAt(data + i); stops != 0)
            place(i, stops);
    if (i < size) {
        // The last few bytes from a copy padded with NULs, which are no stop.
        char tail[64] = {};
        std::memcpy(tail, data + i, size - i);
        place(i, readerStopsAt(tail));
    }
    return count;
}

// Read once at start-up; a search run before that (from another static initializer) just takes
// the bytewise way.
const bool hasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

#endif

} // namespace

std::size_t findEitherByte(const char* data, std::size_t size, char a, char b)
{
#if defined(__x86_64__)
    if (hasAvx2)
        return findEitherAvx2(data, size, a, b);
#endif
    return findEitherByteWithMemchr(data, size, a, b);
}

std::size_t findReaderStops(const char* data, std::size_t size, std::uint32_t* positions)
{
#if defined(__x86_64__)
    if (hasAvx2)
        return findReaderStopsAvx2(data, size, positions);
#endif
    return findReaderStopsByWords(data, size, positions);
}
