/*
 * Finds the browser profiles under a user's home and config folders, and resolves a user's
 * argument to one of them. findBrowserProfiles goes through a table of browser homes in order,
 * reads the settings file or the subfolders of those that exist, and passes what it finds to one
 * ProfileCollector, which drops folders it has already seen. Trouble on the way is noted in the
 * search's problems and the search goes on. resolveBrowserProfile works on a list of profiles
 * handed to it, tries the argument as a folder before a label or name, and throws ProfileError
 * when no single profile with bookmarks comes out.
 */
#include "BrowserProfiles.h"

#include "ConversionErrors.h"
#include "IniSections.h"
#include "InputFile.h"

#include <nlohmann/json.hpp>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

// Decides how a home is searched (profiles.ini for Mozilla, Local State and folder names for
// Chromium) and which bookmark files count in its profiles.
enum class Family { Mozilla, Chromium };

// One row ties a source to its file name, so the search, bookmarkSourceFileName and the error text
// of sourceFileNames all follow the same table.
struct SourceFile {
    BookmarkSource source;
    std::string_view fileName;
    Family family;
};

// In the order they are looked for: newer Chrome may keep a signed-in user's bookmarks only in
// AccountBookmarks, so it is read when Bookmarks is absent.
constexpr std::array SourceFiles{
    SourceFile{BookmarkSource::PlacesDatabase, "places.sqlite", Family::Mozilla},
    SourceFile{BookmarkSource::ChromiumBookmarks, "Bookmarks", Family::Chromium},
    SourceFile{BookmarkSource::ChromiumAccountBookmarks, "AccountBookmarks", Family::Chromium},
};

// ConfigHome goes through configHome, so XDG_CONFIG_HOME can move it; Home is the user's home
// folder itself.
enum class Base { Home, ConfigHome };

// The folder must be a relative path: joining an absolute one to the base would discard the base.
struct BrowserHome {
    std::string_view browser;
    Family family;
    Base base;
    std::string_view folder;
    // The name of the profiles Firefox ESR made in a home it shares with Firefox; empty elsewhere.
    std::string_view esrBrowser = {};
};

// Where each browser keeps its profiles, in the order they are listed. A flatpak app has a config
// folder of its own, so the host's XDG_CONFIG_HOME does not move it; Firefox keeps its profiles
// under XDG_CONFIG_HOME only from the versions that moved there.
constexpr std::array BrowserHomes{
    BrowserHome{"Firefox", Family::Mozilla, Base::Home, ".mozilla/firefox", "Firefox ESR"},
    BrowserHome{"Firefox", Family::Mozilla, Base::ConfigHome, "mozilla/firefox", "Firefox ESR"},
    BrowserHome{"Firefox (snap)", Family::Mozilla, Base::Home, "snap/firefox/common/.mozilla/firefox"},
    BrowserHome{"Firefox (flatpak)", Family::Mozilla, Base::Home,
                ".var/app/org.mozilla.firefox/.mozilla/firefox"},
    BrowserHome{"LibreWolf", Family::Mozilla, Base::Home, ".librewolf"},
    BrowserHome{"LibreWolf (flatpak)", Family::Mozilla, Base::Home,
                ".var/app/io.gitlab.librewolf-community/.librewolf"},
    BrowserHome{"Chrome", Family::Chromium, Base::ConfigHome, "google-chrome"},
    BrowserHome{"Chrome (flatpak)", Family::Chromium, Base::Home,
                ".var/app/com.google.Chrome/config/google-chrome"},
    BrowserHome{"Chromium", Family::Chromium, Base::ConfigHome, "chromium"},
    BrowserHome{"Chromium (flatpak)", Family::Chromium, Base::Home,
                ".var/app/org.chromium.Chromium/config/chromium"},
    BrowserHome{"Edge", Family::Chromium, Base::ConfigHome, "microsoft-edge"},
    BrowserHome{"Edge (flatpak)", Family::Chromium, Base::Home,
                ".var/app/com.microsoft.Edge/config/microsoft-edge"},
    BrowserHome{"Brave", Family::Chromium, Base::ConfigHome, "BraveSoftware/Brave-Browser"},
    BrowserHome{"Brave (flatpak)", Family::Chromium, Base::Home,
                ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser"},
    BrowserHome{"Vivaldi", Family::Chromium, Base::ConfigHome, "vivaldi"},
    BrowserHome{"Vivaldi (flatpak)", Family::Chromium, Base::Home,
                ".var/app/com.vivaldi.Vivaldi/config/vivaldi"},
};

void addProblem(ProfileSearch& search, const fs::path& path, std::string_view what)
{
    search.problems.push_back(path.string() + ": " + std::string(what));
}

// profiles.ini and Local State are a few kilobytes; a file far larger is not one a browser wrote,
// and is not read into memory.
constexpr std::uintmax_t MaxSettingsFileSize = 64 * 1024 * 1024;

// The whole file; nullopt, quietly, when it does not exist, and with a problem noted when it
// exists but cannot be read.
std::optional<std::string> readSettingsFile(const fs::path& path, ProfileSearch& search)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // This test comes before the one of error because a missing file can set error as well; the
    // other way round, a file that is merely absent would be noted as a problem.
    if (status.type() == fs::file_type::not_found)
        return std::nullopt;
    // A folder or a pipe of this name is turned down before it is opened, since opening a pipe can
    // block.
    if (error || !fs::is_regular_file(status)) {
        addProblem(search, path, error ? error.message() : "not a file");
        return std::nullopt;
    }
    try {
        InputFile file(path.string());
        // Checked before readAll, so that the size is known before memory is taken. A file of
        // exactly 67,108,864 bytes is still read.
        if (file.size() > MaxSettingsFileSize) {
            addProblem(search, path, "too large to be the browser's");
            return std::nullopt;
        }
        std::string text = file.readAll();
        file.close();
        return text;
    } catch (const InOutError& failure) {
        // A failed open or read costs only this one file: it becomes a problem in the list and the
        // search continues.
        addProblem(search, path, failure.what());
        return std::nullopt;
    }
}

// The first file present in the table's order wins, so a folder with both Bookmarks and
// AccountBookmarks gives Bookmarks. Without a family, files of both families are looked for. Only
// the file's presence is tested, not its contents.
std::optional<ProfileBookmarks> bookmarksIn(const fs::path& folder, std::optional<Family> family)
{
    for (const SourceFile& candidate : SourceFiles) {
        if (family && candidate.family != *family)
            continue;
        fs::path file = folder / candidate.fileName;
        std::error_code error;
        // A file whose status cannot be read counts as absent, and the next candidate is tried.
        if (fs::is_regular_file(file, error))
            return ProfileBookmarks{std::move(file), candidate.source};
    }
    return std::nullopt;
}

// Lists each folder once, however many homes or sections name it.
class ProfileCollector
{
public:
    explicit ProfileCollector(ProfileSearch& search) : search_(search) {}

    // The first caller to name a folder decides the browser and name it is listed under; later
    // ones are dropped silently. A profile without a bookmark file is listed too, with empty
    // bookmarks, which withBookmarks turns into an error if it is chosen.
    void add(const BrowserHome& home, std::string browser, std::string name, const fs::path& folder)
    {
        std::error_code error;
        // Resolves symbolic links, so that two homes leading to the same folder give the same key.
        // It also accepts a path whose last parts do not exist. If it fails, the path cleaned up
        // as text serves as the key.
        fs::path key = fs::weakly_canonical(folder, error);
        if (!seen_.insert(error ? folder.lexically_normal() : key).second)
            return;
        search_.profiles.push_back(
            {std::move(browser), std::move(name), folder, bookmarksIn(folder, home.family)});
    }

    // Lets the functions that add profiles note their problems in the same search.
    ProfileSearch& search() { return search_; }

private:
    // Held by reference: the search must outlive the collector.
    ProfileSearch& search_;
    // Kept across all the homes of one search, so a folder shared by two browsers is caught as
    // well.
    std::set<fs::path> seen_;
};

// The number N of a "PrefixN" name; nullopt for any other name.
std::optional<unsigned> numberAfter(std::string_view prefix, std::string_view name)
{
    if (!name.starts_with(prefix) || name.size() == prefix.size())
        return std::nullopt;
    unsigned number = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data() + prefix.size(), end, number);
    // The digits must reach the end of the name and fit an unsigned. With the prefix "Profile ",
    // "Profile 12" gives 12, while "Profile 1x" stops early and "Profile 99999999999" overflows,
    // so both give nullopt.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

// Firefox ESR names the profile it makes "default-esr"; a profile made earlier records the build
// that last ran it in compatibility.ini (Debian's firefox-esr runs from a folder of that name).
bool isEsrProfile(const std::string& name, const fs::path& folder)
{
    if (name.ends_with("-esr"))
        return true;
    // Problems with compatibility.ini are thrown away: the file only helps to choose a label, and
    // the profile is listed either way.
    ProfileSearch ignored;
    const std::optional<std::string> text = readSettingsFile(folder / "compatibility.ini", ignored);
    if (!text)
        return false;
    // The first [Compatibility] section decides. A LastPlatformDir of /usr/lib/firefox-esr has the
    // last component "firefox-esr" and gives true; /usr/lib/firefox gives false.
    for (const IniSection& section : readIniSections(*text))
        if (section.name == "Compatibility")
            return fs::path(section.value("LastPlatformDir")).filename() == "firefox-esr";
    return false;
}

std::string mozillaBrowser(const BrowserHome& home, const std::string& name, const fs::path& folder)
{
    // The empty test comes first, so compatibility.ini is read only in homes that Firefox and
    // Firefox ESR share.
    if (!home.esrBrowser.empty() && isEsrProfile(name, folder))
        return std::string(home.esrBrowser);
    return std::string(home.browser);
}

void addMozillaProfile(const BrowserHome& home, std::string name, const fs::path& folder,
                       ProfileCollector& collector)
{
    // Filled in before the browser is chosen, because isEsrProfile looks at the name: a nameless
    // profile in a folder ending in "-esr" is then recognised by that folder.
    if (name.empty())
        name = folder.filename().string();
    // Worked out in a statement of its own, since name is moved away in the call below and the
    // order in which arguments are evaluated is not fixed.
    std::string browser = mozillaBrowser(home, name, folder);
    collector.add(home, std::move(browser), std::move(name), folder);
}

// [ProfileN] sections in the order of N, as Firefox numbers them.
std::vector<const IniSection*> profileSections(const std::vector<IniSection>& sections)
{
    // The pointers lead into the caller's vector, which must stay alive and unchanged while the
    // result is used.
    std::vector<std::pair<unsigned, const IniSection*>> numbered;
    for (const IniSection& section : sections)
        if (const std::optional<unsigned> number = numberAfter("Profile", section.name))
            numbered.emplace_back(*number, &section);
    // Sorting by number puts Profile2 before Profile10, which text order would not. Only the
    // number is compared, and the stable sort keeps sections with the same number in file order.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const IniSection*> ordered;
    for (const auto& [number, section] : numbered)
        ordered.push_back(section);
    return ordered;
}

// Path is relative to the folder of profiles.ini unless IsRelative=0 makes it absolute.
std::optional<fs::path> profileSectionFolder(const IniSection& section, const fs::path& home,
                                             ProfileSearch& search)
{
    const fs::path iniPath = home / "profiles.ini";
    const std::string path = section.value("Path");
    if (path.empty()) {
        addProblem(search, iniPath, "[" + section.name + "] has no Path");
        return std::nullopt;
    }
    // Any value other than "0" means relative. With a home of /home/u/.mozilla/firefox, a Path of
    // ab.default gives /home/u/.mozilla/firefox/ab.default.
    if (section.value("IsRelative") != "0")
        return home / path;
    // A relative path here would be looked up from the program's working directory, so the section
    // is skipped with a problem.
    if (!fs::path(path).is_absolute()) {
        addProblem(search, iniPath, "[" + section.name + "] has IsRelative=0 and a relative Path");
        return std::nullopt;
    }
    return fs::path(path);
}

// Each profile profiles.ini lists, then those only an [Install...] section names as its default
// (the file Firefox keeps for each installation can name a profile the [Profile] sections lost).
// Returns how many sections named a profile.
std::size_t addProfilesIniProfiles(const BrowserHome& home, const fs::path& folder, const std::string& text,
                                   ProfileCollector& collector)
{
    // Has to live until the end of the function, as profileSections returns pointers into it.
    const std::vector<IniSection> sections = readIniSections(text);
    std::size_t named = 0;
    for (const IniSection* section : profileSections(sections))
        if (const std::optional<fs::path> profile =
                profileSectionFolder(*section, folder, collector.search())) {
            addMozillaProfile(home, section->value("Name"), *profile, collector);
            ++named;
        }
    // Runs after the [Profile] sections on purpose: a default already listed keeps the name its
    // section gave it, and the collector drops this second mention. The other way round, it would
    // appear under its folder's name.
    for (const IniSection& section : sections)
        if (section.name.starts_with("Install") && !section.value("Default").empty()) {
            addMozillaProfile(home, {}, folder / section.value("Default"), collector);
            ++named;
        }
    // Counts the sections that gave a path, even where the collector dropped the folder as a
    // duplicate or the folder does not exist. Anything above zero keeps the caller from scanning
    // the subfolders.
    return named;
}

// Without a profiles.ini that lists them, the profiles are the subfolders holding places.sqlite,
// so that a lost or broken profiles.ini does not hide the user's bookmarks.
void addMozillaFolderProfiles(const BrowserHome& home, const fs::path& folder, ProfileCollector& collector)
{
    std::error_code error;
    std::vector<fs::path> found;
    // Both the constructor and increment report through error instead of throwing, and the loop
    // ends on the first failure. What was found up to then is still listed below.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (bookmarksIn(it->path(), Family::Mozilla))
            found.push_back(it->path());
    if (error)
        addProblem(collector.search(), folder, error.message());
    // Directory order is unspecified; sorting makes the list the same from run to run.
    std::sort(found.begin(), found.end());
    for (const fs::path& profile : found)
        addMozillaProfile(home, {}, profile, collector);
}

void addMozillaProfiles(const BrowserHome& home, const fs::path& folder, ProfileCollector& collector)
{
    const fs::path iniPath = folder / "profiles.ini";
    const std::optional<std::string> text = readSettingsFile(iniPath, collector.search());
    // One usable section is enough to trust the file's list and leave the subfolders unscanned.
    if (text && addProfilesIniProfiles(home, folder, *text, collector) > 0)
        return;
    // Reached with text only when the file was read but gave no profile. A file that could not be
    // read has had its problem noted by readSettingsFile.
    if (text)
        addProblem(collector.search(), iniPath, "lists no profiles");
    addMozillaFolderProfiles(home, folder, collector);
}

// A folder name Chrome could have made: one path component, so that a hostile Local State cannot
// point the search anywhere else.
bool isPlainFolderName(const std::string& name)
{
    // An empty name or "." would lead back to the browser's own folder, ".." to the one above it,
    // and a name with a slash to some other place.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// profile.info_cache.<folder>.name of Local State, the names the browser shows for its profiles.
std::map<std::string, std::string> localStateNames(const fs::path& folder, ProfileSearch& search)
{
    const fs::path path = folder / "Local State";
    std::map<std::string, std::string> names;
    const std::optional<std::string> text = readSettingsFile(path, search);
    if (!text)
        return names;
    // With exceptions turned off by the last argument, broken JSON comes back as a discarded
    // value, which is tested next.
    const nlohmann::json state = nlohmann::json::parse(*text, nullptr, false);
    if (state.is_discarded()) {
        addProblem(search, path, "not JSON; the profiles are named by their folders");
        return names;
    }
    const nlohmann::json::json_pointer infoCache("/profile/info_cache");
    // The contains test covers a missing "profile" as well as a missing "info_cache", either of
    // which would make at throw.
    if (!state.contains(infoCache) || !state.at(infoCache).is_object())
        return names;
    // The order of these tests matters: each makes sure the next lookup cannot throw on a missing
    // key or a wrong type. Entries without a usable name are left out of the map, and a Default or
    // "Profile N" folder is then shown by its folder name.
    for (const auto& [key, info] : state.at(infoCache).items())
        if (isPlainFolderName(key) && info.is_object() && info.contains("name") &&
            info.at("name").is_string() && !info.at("name").get_ref<const std::string&>().empty())
            names[key] = info.at("name").get<std::string>();
    return names;
}

// Default first, then Profile 1, 2, ... by number, then any other folder Local State names.
bool chromiumFolderBefore(const std::string& a, const std::string& b)
{
    const auto rank = [](const std::string& name) {
        if (name == "Default")
            return std::pair<int, unsigned>(0, 0);
        if (const std::optional<unsigned> number = numberAfter("Profile ", name))
            return std::pair<int, unsigned>(1, *number);
        return std::pair<int, unsigned>(2, 0);
    };
    // "Profile 2" ranks (1, 2) and "Profile 10" ranks (1, 10), so 2 comes first, unlike in text
    // order. Equal ranks fall back to the names, which also separates "Profile 1" from "Profile
    // 01", both of number 1.
    return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
}

void addChromiumProfiles(const BrowserHome& home, const fs::path& folder, ProfileCollector& collector)
{
    const std::map<std::string, std::string> names = localStateNames(folder, collector.search());
    // Merges two finds, the folders on disk that follow Chrome's naming and those Local State
    // names, so a folder found both ways is added once.
    std::set<std::string> profileFolders;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // The name is tested first, so only entries with a fitting name are asked for their type.
        // A plain file called "Default" is passed over.
        if ((name == "Default" || numberAfter("Profile ", name)) && it->is_directory(typeError))
            profileFolders.insert(name);
    }
    if (error)
        addProblem(collector.search(), folder, error.message());
    // Local State can still name a folder that is gone, so only those that exist as folders are
    // added.
    for (const auto& [name, shown] : names)
        if (std::error_code typeError; fs::is_directory(folder / name, typeError))
            profileFolders.insert(name);

    std::vector<std::string> ordered(profileFolders.begin(), profileFolders.end());
    // The set is in text order, which is not the order wanted here.
    std::sort(ordered.begin(), ordered.end(), chromiumFolderBefore);
    for (const std::string& name : ordered) {
        const auto shown = names.find(name);
        collector.add(home, std::string(home.browser), shown == names.end() ? name : shown->second,
                      folder / name);
    }
}

fs::path configHome(const ProfileEnvironment& environment)
{
    // The XDG convention has relative paths ignored. An unset or empty variable leaves an empty
    // path, which is not absolute either, so that case also ends at .config.
    if (environment.xdgConfigHome.is_absolute())
        return environment.xdgConfigHome;
    return environment.home / ".config";
}

// A --profile argument split at its first '/' matches "browser/name", the browser in any letter case.
bool labelMatches(const BrowserProfile& profile, std::string_view argument)
{
    const std::size_t slash = argument.find('/');
    // Cutting at the first slash leaves further ones to the name: "chrome/Work/Home" asks for the
    // profile "Work/Home". The name has to match in its letter case too.
    if (slash == std::string_view::npos || argument.substr(slash + 1) != profile.name)
        return false;
    const std::string_view browser = argument.substr(0, slash);
    // This form of equal also compares the lengths, so "Chrom" does not match "Chrome".
    return std::equal(
        browser.begin(), browser.end(), profile.browser.begin(), profile.browser.end(), [](char a, char b) {
            // The casts are needed because tolower is undefined for negative values, which a plain
            // char can hold for bytes outside ASCII.
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
}

// Full "browser/name" matches take precedence; plain names count only when there are none. Several
// results mean the argument is ambiguous. The pointers lead into profiles, which must outlive
// them.
std::vector<const BrowserProfile*> profilesNamed(std::string_view argument,
                                                 const std::vector<BrowserProfile>& profiles)
{
    std::vector<const BrowserProfile*> byLabel;
    std::vector<const BrowserProfile*> byName;
    for (const BrowserProfile& profile : profiles) {
        if (labelMatches(profile, argument))
            byLabel.push_back(&profile);
        if (profile.name == argument)
            byName.push_back(&profile);
    }
    return byLabel.empty() ? byName : byLabel;
}

std::string candidateList(const std::vector<const BrowserProfile*>& candidates)
{
    std::string list;
    // The folder is given after the label because two profiles of one browser can share a name,
    // and then only the folder tells them apart.
    for (const BrowserProfile* profile : candidates)
        list += (list.empty() ? "" : ", ") + profile->label() + " (" + profile->folder.string() + ")";
    return list;
}

BrowserProfile withBookmarks(std::string_view argument, const BrowserProfile& profile)
{
    if (!profile.bookmarks)
        throw ProfileError(std::string(argument) + ": this profile has no bookmarks");
    return profile;
}

std::string sourceFileNames()
{
    std::string names;
    // With the three files of the table this gives "places.sqlite, Bookmarks or AccountBookmarks".
    for (std::size_t i = 0; i < SourceFiles.size(); ++i)
        names += std::string(i == 0                        ? ""
                             : i + 1 == SourceFiles.size() ? " or "
                                                           : ", ") +
                 std::string(SourceFiles[i].fileName);
    return names;
}

// The last component of the folder's path, however it was written ("x/", "x/.", ".").
std::string folderName(const fs::path& folder)
{
    std::error_code error;
    // Made absolute first, so that "." gets a real name. In the folder /home/u, "x/" becomes
    // /home/u/x/, whose filename is empty because of the trailing slash; the parent path /home/u/x
    // then gives "x". For the root folder the name stays empty.
    fs::path normal = fs::absolute(folder, error).lexically_normal();
    if (normal.filename().empty())
        normal = normal.parent_path();
    return normal.filename().string();
}

BrowserProfile profileInFolder(std::string_view argument, const std::vector<BrowserProfile>& profiles)
{
    const fs::path folder(argument);
    // Compares the folders themselves rather than their spelling, so a relative path or a link
    // still finds the listed profile with its browser and name. A listed folder that cannot be
    // examined simply does not match.
    for (const BrowserProfile& profile : profiles)
        if (std::error_code error; fs::equivalent(profile.folder, folder, error))
            return withBookmarks(argument, profile);
    // A folder outside the list, such as a copied profile, is accepted if it holds one of the
    // known files. Its browser is unknown and left empty.
    std::optional<ProfileBookmarks> bookmarks = bookmarksInProfileFolder(folder);
    if (!bookmarks)
        throw ProfileError(std::string(argument) + ": not a profile folder: it holds no " +
                           sourceFileNames());
    return {{}, folderName(folder), folder, std::move(bookmarks)};
}

} // namespace

ProfileEnvironment currentProfileEnvironment()
{
    ProfileEnvironment environment;
    // An empty HOME counts as unset, and the user database is asked instead. If that has no entry
    // either, home stays empty.
    if (const char* home = std::getenv("HOME"); home && *home)
        environment.home = home;
    else if (const passwd* user = getpwuid(getuid()))
        environment.home = user->pw_dir;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"))
        environment.xdgConfigHome = config;
    return environment;
}

std::string_view bookmarkSourceFileName(BookmarkSource source)
{
    // A source that is not in the table gives an empty view.
    for (const SourceFile& candidate : SourceFiles)
        if (candidate.source == source)
            return candidate.fileName;
    return {};
}

std::string BrowserProfile::label() const
{
    // The same form labelMatches takes, so a label from a message can be passed back as an
    // argument.
    return browser + "/" + name;
}

ProfileSearch findBrowserProfiles(const ProfileEnvironment& environment)
{
    ProfileSearch search;
    // One collector serves all the homes, so when two rows lead to the same folder the earlier
    // row's browser is the one listed.
    ProfileCollector collector(search);
    for (const BrowserHome& home : BrowserHomes) {
        const fs::path folder =
            (home.base == Base::Home ? environment.home : configHome(environment)) / home.folder;
        std::error_code error;
        const fs::file_status status = fs::status(folder, error);
        // A browser that is not installed is the normal case and is passed over without a problem.
        // As in readSettingsFile, this is tested before error.
        if (status.type() == fs::file_type::not_found)
            continue;
        if (error || !fs::is_directory(status)) {
            addProblem(search, folder, error ? error.message() : "not a folder");
            continue;
        }
        if (home.family == Family::Mozilla)
            addMozillaProfiles(home, folder, collector);
        else
            addChromiumProfiles(home, folder, collector);
    }
    return search;
}

std::optional<ProfileBookmarks> bookmarksInProfileFolder(const fs::path& folder)
{
    // No family is given because a bare folder does not tell which browser it belongs to.
    return bookmarksIn(folder, std::nullopt);
}

BrowserProfile resolveBrowserProfile(std::string_view argument, const std::vector<BrowserProfile>& profiles)
{
    // An existing folder wins over a profile of the same name: if the working directory has a
    // folder "Default", the argument "Default" means that folder.
    if (std::error_code error; !argument.empty() && fs::is_directory(fs::path(argument), error))
        return profileInFolder(argument, profiles);
    const std::vector<const BrowserProfile*> matches = profilesNamed(argument, profiles);
    if (matches.size() == 1)
        return withBookmarks(argument, *matches.front());
    // Never picks one of several; the message lists their labels and folders so that the user can
    // give a clearer argument.
    if (matches.size() > 1)
        throw ProfileError(std::string(argument) +
                           ": more than one profile has this name: " + candidateList(matches));
    std::vector<const BrowserProfile*> all;
    for (const BrowserProfile& profile : profiles)
        all.push_back(&profile);
    // Nothing matched, so the message lists the known profiles, including those without bookmarks.
    throw ProfileError(
        std::string(argument) + ": no such profile; " +
        (all.empty() ? "no browser profiles were found" : "the profiles are: " + candidateList(all)));
}
