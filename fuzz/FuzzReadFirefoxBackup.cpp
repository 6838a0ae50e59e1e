// Fuzzes the reader of Firefox's bookmark backups, raw JSON and the same bytes behind a jsonlz4
// header: a sound tree or a SourceReadError, the JSON export parses, and where no escape can
// change a value every bookmark's URL is found in the JSON.
#include "FirefoxBackupReader.h"
#include "FuzzTreeChecks.h"
#include "SourceReadError.h"

#include <lz4.h>

#include <cstdint>
#include <string>

namespace {

void check(std::string_view bytes, std::string_view json)
{
    try {
        const SourceReading reading = readFirefoxBackup(bytes);
        checkSoundTree(reading.tree);
        checkJsonExport(reading.tree);
        if (json.find('\\') == std::string_view::npos)
            checkUrlsFrom(reading.tree, json);
    } catch (const SourceReadError&) {
    }
}

// The input as bookmarkbackups keeps it; every fourth input with a size field that lies.
std::string jsonlz4Of(std::string_view json)
{
    std::string block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(json.size()))), '\0');
    block.resize(static_cast<std::size_t>(LZ4_compress_default(
        json.data(), block.data(), static_cast<int>(json.size()), static_cast<int>(block.size()))));
    std::uint32_t size = static_cast<std::uint32_t>(json.size());
    if (!json.empty() && json.front() % 4 == 0)
        size += static_cast<unsigned char>(json.back());
    std::string file("mozLz40\0", 8);
    for (int i = 0; i < 4; ++i)
        file += static_cast<char>((size >> (8 * i)) & 0xFF);
    return file + block;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes, bytes.starts_with(std::string_view("mozLz40\0", 8)) ? std::string_view() : bytes);
    check(jsonlz4Of(bytes), bytes);
    return 0;
}
