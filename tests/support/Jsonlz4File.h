// Firefox's bookmarkbackups .jsonlz4 files, made from their JSON, for the tests of the backup reader
// and of the window. Standard C++ on liblz4.
#pragma once

#include <cstdint>
#include <string>

// The file Firefox writes for the JSON: its "mozLz40\0" magic, the JSON's size as four little-endian
// bytes (or sizeField, to make one that lies), then one LZ4 block.
std::string jsonlz4Of(const std::string& json, std::int64_t sizeField = -1);
