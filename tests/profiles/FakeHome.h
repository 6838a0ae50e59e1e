// A home folder in a temporary folder, holding the files browsers keep there, written the way the
// browsers write them.
#pragma once

#include "BrowserProfiles.h"
#include "TestFiles.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

class FakeHome
{
public:
    const std::filesystem::path& path() const { return dir_.path(); }
    ProfileEnvironment environment() const { return {path(), {}}; }

    // Writes the file at a path relative to the home, making its folders.
    void write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path file = path() / relative;
        std::filesystem::create_directories(file.parent_path());
        writeFile(file.string(), bytes);
    }
    void makeFolder(const std::string& relative) const
    {
        std::filesystem::create_directories(path() / relative);
    }

    // A Firefox profile folder with its database, in the home's profiles folder.
    void firefoxProfile(const std::string& profiles, const std::string& folder) const
    {
        write(profiles + "/" + folder + "/places.sqlite", "SQLite format 3");
    }

    // Local State as Chrome writes it: one line, the profile names among much else.
    void localState(const std::string& browserFolder,
                    const std::vector<std::pair<std::string, std::string>>& names) const
    {
        nlohmann::json infoCache = nlohmann::json::object();
        nlohmann::json order = nlohmann::json::array();
        for (const auto& [folder, name] : names) {
            infoCache[folder] = {{"active_time", 1766650000.5},
                                 {"avatar_icon", "chrome://theme/IDR_PROFILE_AVATAR_26"},
                                 {"is_using_default_name", name.starts_with("Person ")},
                                 {"name", name}};
            order.push_back(folder);
        }
        const nlohmann::json state = {
            {"browser",
             {{"enabled_labs_experiments", nlohmann::json::array()}, {"last_redirect_origin", ""}}},
            {"profile",
             {{"info_cache", infoCache},
              {"last_used", names.empty() ? "Default" : names.front().first},
              {"profiles_order", order}}},
            {"user_experience_metrics",
             {{"stability", {{"browser_last_live_timestamp", "13410000000000000"}}}}}};
        write(browserFolder + "/Local State", state.dump());
    }

    // Each profile as "browser | name | folder (relative to the home when under it) | bookmark file".
    std::vector<std::string> listing(const std::vector<BrowserProfile>& profiles) const
    {
        std::vector<std::string> lines;
        for (const BrowserProfile& profile : profiles) {
            const std::filesystem::path relative = profile.folder.lexically_relative(path());
            const bool under = !relative.empty() && *relative.begin() != "..";
            lines.push_back(profile.browser + " | " + profile.name + " | " +
                            (under ? relative : profile.folder).lexically_normal().string() + " | " +
                            (profile.bookmarks
                                 ? std::string(bookmarkSourceFileName(profile.bookmarks->source))
                                 : std::string("none")));
        }
        return lines;
    }

private:
    TempDir dir_;
};
