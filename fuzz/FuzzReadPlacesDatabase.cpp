// Fuzzes the places.sqlite reader with the input as the database file (and an empty -wal beside
// it): a sound tree or a SourceReadError, never a crash or a hang, and the JSON export parses. A
// database keeps its values in its own encoding (numbers in binary, long text across overflow
// pages), so a URL need not be found in its bytes, and that property is not checked here.
#include "FuzzTreeChecks.h"
#include "PlacesDatabaseReader.h"
#include "SourceReadError.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// One folder for the whole run, holding the current input.
const std::filesystem::path& inputFolder()
{
    static const std::filesystem::path folder = [] {
        std::string name = (std::filesystem::temp_directory_path() / "orvilane-fuzz-places-XXXXXX").string();
        require(::mkdtemp(name.data()) != nullptr);
        std::atexit([] { std::filesystem::remove_all(inputFolder()); });
        return std::filesystem::path(name);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path database = inputFolder() / "places.sqlite";
    std::ofstream(database, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::ofstream(database.string() + "-wal", std::ios::binary | std::ios::trunc);
    try {
        const SourceReading reading = readPlacesDatabase(database.string());
        checkSoundTree(reading.tree);
        checkJsonExport(reading.tree);
    } catch (const SourceReadError&) {
    }
    return 0;
}
