// Fuzzes the reader of the Chromium family's Bookmarks file: whatever the bytes, it gives a sound
// tree or a SourceReadError, the tree's JSON export parses, and where no escape can change a
// value every bookmark's URL is found in the input.
#include "ChromiumReader.h"
#include "FuzzTreeChecks.h"
#include "SourceReadError.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const SourceReading reading = readChromiumBookmarks(bytes);
        checkSoundTree(reading.tree);
        checkJsonExport(reading.tree);
        if (bytes.find('\\') == std::string_view::npos)
            checkUrlsFrom(reading.tree, bytes);
    } catch (const SourceReadError&) {
    }
    return 0;
}
