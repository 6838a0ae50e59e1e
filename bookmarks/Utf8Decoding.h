// Text in UTF-8 made whole: each invalid sequence replaced as the WHATWG decoder replaces it, the
// test of whether bytes that declare no charset are UTF-8, and the check of a piece of a file
// read block by block. The byte kernels under them are in ByteKernels.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 with each invalid sequence replaced by one U+FFFD; valid text is handed back as it is,
// without a copy.
std::string decodeUtf8(std::string bytes);

// Whether text that declares no charset is taken for UTF-8: it is when its valid multi-byte
// sequences are at least as many as its invalid bytes.
bool isMostlyUtf8(std::string_view text);

// For text read piece by piece: how much of the piece's start is whole well-formed UTF-8
// sequences, the rest being the start of a sequence cut off by the piece's end; npos when the
// piece holds bytes that no following bytes can make well-formed.
std::size_t wholeUtf8Prefix(std::string_view piece);
