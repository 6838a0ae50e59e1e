// Fuzzes the XBEL reader: a tree or a SourceReadError, never a crash or a hang. Where no
// reference, line break in an attribute or declared encoding can change an address, every
// bookmark's URL is found in the input; the tree written as XBEL and JSON reads back the same.
#include "FuzzReadBackChecks.h"
#include "FuzzSourceChecks.h"
#include "SourceReadError.h"
#include "XbelReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const BookmarkTree tree = readXbel(bytes);
        const bool verbatim = !hasAny(bytes, std::string_view("&\t\n\r\0", 5)) && isValidUtf8(bytes) &&
                              bytes.find("encoding") == std::string_view::npos;
        checkSourceTree(tree, bytes, verbatim);
        checkReadBack(tree);
    } catch (const SourceReadError&) {
    }
    return 0;
}
