// Fuzzes the reader of Pocket's and Instapaper's HTML exports: always a tree, never a crash.
// Where no reference, NUL or character set can change an address, every bookmark's URL is found
// in the input.
#include "FuzzSourceChecks.h"
#include "ServiceHtmlReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool verbatim = !hasAny(bytes, std::string_view("&\0", 2)) && isValidUtf8(bytes) &&
                          bytes.find("harset") == std::string_view::npos;
    checkSourceTree(readServiceHtml(bytes), bytes, verbatim);
    return 0;
}
