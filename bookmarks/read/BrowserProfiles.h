// Finds the user's browser profiles and the file each keeps its bookmarks in: Firefox, Firefox ESR
// and LibreWolf through their profiles.ini, and Chrome, Chromium, Edge, Brave and Vivaldi through
// their profile folders and the names in their Local State, in the browsers' own, snap and
// flatpak homes. The home folder and the environment come in as values, so nothing here reads
// the process's environment except currentProfileEnvironment.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the search reads from the environment.
struct ProfileEnvironment {
    std::filesystem::path home;
    // $XDG_CONFIG_HOME; when empty or relative, home/.config, as the XDG base directory rules say.
    std::filesystem::path xdgConfigHome;
};

// HOME (or the password database's home when HOME is unset) and XDG_CONFIG_HOME of this process.
ProfileEnvironment currentProfileEnvironment();

// The file a profile keeps its bookmarks in.
enum class BookmarkSource { PlacesDatabase, ChromiumBookmarks, ChromiumAccountBookmarks };

// The file's name in a profile folder: "places.sqlite", "Bookmarks", "AccountBookmarks".
std::string_view bookmarkSourceFileName(BookmarkSource source);

struct ProfileBookmarks {
    std::filesystem::path file;
    BookmarkSource source;
};

struct BrowserProfile {
    // "Firefox", "Chrome (flatpak)", ...; empty for a folder that no browser home lists.
    std::string browser;
    std::string name;
    std::filesystem::path folder;
    // Empty when the profile holds no bookmark file.
    std::optional<ProfileBookmarks> bookmarks;

    // "browser/name", the way --profile names a profile.
    std::string label() const;
};

struct ProfileSearch {
    // Browser by browser in a fixed order, each browser's profiles in the order the browser keeps
    // them (profiles.ini's order; Default, then Profile 1, 2, ...).
    std::vector<BrowserProfile> profiles;
    // What could not be read, each "PATH: what was wrong"; the search goes on past each.
    std::vector<std::string> problems;
};

ProfileSearch findBrowserProfiles(const ProfileEnvironment& environment);

// The bookmark file of a profile folder (places.sqlite; Bookmarks, or AccountBookmarks where
// newer Chrome keeps them when Bookmarks is absent); nullopt when the path is not a folder
// holding one.
std::optional<ProfileBookmarks> bookmarksInProfileFolder(const std::filesystem::path& folder);

// A --profile argument that names no profile, several, or one without bookmarks. what() is the
// user's message and begins with the argument.
class ProfileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The profile an argument names: an existing folder (one of the profiles, or any folder holding a
// bookmark file), else "browser/name" (the browser in any letter case), else a name only one
// profile has. The profile returned has bookmarks. Throws ProfileError, listing the candidates
// when the argument is unknown or ambiguous.
BrowserProfile resolveBrowserProfile(std::string_view argument, const std::vector<BrowserProfile>& profiles);
