#include "ByteScan.h"

#include <algorithm>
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
