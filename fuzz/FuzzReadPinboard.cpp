// Fuzzes the Pinboard reader: a tree or a SourceReadError, never a crash. Where the JSON holds
// no escape, every bookmark's URL is found in the input.
#include "FuzzSourceChecks.h"
#include "PinboardReader.h"
#include "SourceReadError.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        checkSourceTree(readPinboard(bytes), bytes, !hasAny(bytes, "\\"));
    } catch (const SourceReadError&) {
    }
    return 0;
}
