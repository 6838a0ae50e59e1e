/*
 * Builds the file in memory by compressing the JSON first and then putting the header before it.
 */
#include "Jsonlz4File.h"

#include <lz4.h>

std::string jsonlz4Of(const std::string& json, std::int64_t sizeField)
{
    // Room for the worst case; the block is cut to the written size afterwards.
    std::string block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(json.size()))), '\0');
    const int written = LZ4_compress_default(json.data(), block.data(), static_cast<int>(json.size()),
                                             static_cast<int>(block.size()));
    block.resize(static_cast<std::size_t>(written));
    const auto size =
        static_cast<std::uint32_t>(sizeField < 0 ? static_cast<std::int64_t>(json.size()) : sizeField);
    // The length 8 keeps the final zero byte, which a plain C string would lose.
    std::string file("mozLz40\0", 8);
    // Lowest byte first: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        file += static_cast<char>((size >> (8 * i)) & 0xFF);
    return file + block;
}
