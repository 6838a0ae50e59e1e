#include "Utf8Decoding.h"

#include "ByteKernels.h"

#include <algorithm>

using namespace byteKernels;

namespace {

// The bytes at text[i], not a well-formed sequence, that one U+FFFD stands for: the longest start
// of a sequence there, or the one byte that starts none, as the WHATWG decoder (and Unicode's
// "maximal subpart" practice) has it.
std::size_t invalidUtf8Length(std::string_view text, std::size_t i)
{
    return std::max<std::size_t>(utf8PrefixAt(text, i).matched, 1);
}

// Whether the bytes from text[i] to the end are the start of a well-formed sequence that more
// bytes could complete.
bool startsUtf8Sequence(std::string_view text, std::size_t i)
{
    const Utf8Prefix prefix = utf8PrefixAt(text, i);
    return prefix.matched == text.size() - i && prefix.matched < prefix.wanted;
}

} // namespace

std::string decodeUtf8(std::string bytes)
{
    std::size_t bad = firstInvalidUtf8(bytes);
    if (bad == std::string_view::npos)
        return bytes;
    const std::string_view text(bytes);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t i = 0;
    while (bad != std::string_view::npos) {
        out.append(text.substr(i, bad));
        out.append(ReplacementUtf8);
        i += bad + invalidUtf8Length(text, i + bad);
        bad = firstInvalidUtf8(text.substr(i));
    }
    out.append(text.substr(i));
    return out;
}

// A title cut in the middle of a character, or one stray byte, leaves the rest of a UTF-8 file as
// it is; a file written in a single-byte charset has its letters above 127 almost never followed
// by the continuation bytes that would make them sequences, and counts many invalid bytes for few
// or no sequences.
bool isMostlyUtf8(std::string_view text)
{
    std::size_t sequences = 0;
    std::size_t invalid = 0;
    std::size_t i = 0;
    for (;;) {
        const std::size_t bad = firstInvalidUtf8(text.substr(i));
        const std::string_view valid = text.substr(i, bad);
        // In valid UTF-8 each multi-byte sequence has one lead byte, and only leads are >= 0xC0.
        sequences += static_cast<std::size_t>(std::count_if(
            valid.begin(), valid.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xC0; }));
        if (bad == std::string_view::npos)
            return sequences >= invalid;
        const std::size_t length = invalidUtf8Length(text, i + bad);
        invalid += length;
        i += bad + length;
    }
}

std::size_t wholeUtf8Prefix(std::string_view piece)
{
    const std::size_t bad = firstInvalidUtf8(piece);
    if (bad == std::string_view::npos)
        return piece.size();
    return startsUtf8Sequence(piece, bad) ? bad : std::string_view::npos;
}
