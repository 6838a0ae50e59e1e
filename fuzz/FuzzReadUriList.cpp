// Fuzzes the reader of plain URL lists: always a tree, and every URL is a line of the input.
#include "FuzzSourceChecks.h"
#include "UriListReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkSourceTree(readUriList(bytes), bytes, true);
    return 0;
}
