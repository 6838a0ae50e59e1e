// Debian's Firefox ESR as a test's real browser: each bookmark file imported into a throw-away
// profile of its own with no network, several at a time, and the places database read back.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One entry of a places database under its roots, but the tags root.
struct PlacesEntry {
    int type = 0;                    // 1 a bookmark, 2 a folder, 3 a separator (Firefox's own numbers)
    std::vector<std::string> folder; // the titles of the folders it is in, from the root down
    std::string title;
    std::string url;
    // type, folder path with its title ("/" between), URL, tags (sorted, "," between) and keywords,
    // separated by the unit separator (U+001F), which no title holds.
    std::string row;
};

struct Import {
    std::vector<PlacesEntry> entries; // in the browser's order
    std::string error;
};

// The firefox-esr program of PATH; none when it is not installed.
std::optional<std::filesystem::path> firefoxProgram();

// The skip message of a test that needs firefox-esr.
std::string missingFirefox();

// Imports files[i] into a new profile in folder/firefox-i for each i, a few at a time, and gives
// back each import in the order of files.
std::vector<Import> importEachIntoFirefox(const std::filesystem::path& firefox,
                                          const std::filesystem::path& folder,
                                          const std::vector<std::filesystem::path>& files);
