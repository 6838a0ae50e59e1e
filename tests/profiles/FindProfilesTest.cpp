// The search for browser profiles in a fake home: each browser in each of its homes, profiles.ini
// and Local State as the browsers write them, and broken homes that must not stop the search.
#include "FakeHome.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// One folder a browser may keep its profiles in, with the label the search must give it. The
// mozilla flag picks the layout firstStart writes: profiles.ini when true, Local State when false.
struct HomeRow {
    const char* name;
    const char* folder; // relative to the home
    const char* browser;
    bool mozilla;
};

// The order of the rows is itself tested: EveryHomeAtOnceInAFixedOrder expects the profiles in
// this sequence, so a new row belongs where the search lists that home.
const HomeRow HomeRows[] = {
    {"Firefox", ".mozilla/firefox", "Firefox", true},
    {"Firefox under XDG_CONFIG_HOME", ".config/mozilla/firefox", "Firefox", true},
    {"Firefox snap", "snap/firefox/common/.mozilla/firefox", "Firefox (snap)", true},
    {"Firefox flatpak", ".var/app/org.mozilla.firefox/.mozilla/firefox", "Firefox (flatpak)", true},
    {"LibreWolf", ".librewolf", "LibreWolf", true},
    {"LibreWolf flatpak", ".var/app/io.gitlab.librewolf-community/.librewolf", "LibreWolf (flatpak)", true},
    {"Chrome", ".config/google-chrome", "Chrome", false},
    {"Chrome flatpak", ".var/app/com.google.Chrome/config/google-chrome", "Chrome (flatpak)", false},
    {"Chromium", ".config/chromium", "Chromium", false},
    {"Chromium flatpak", ".var/app/org.chromium.Chromium/config/chromium", "Chromium (flatpak)", false},
    {"Edge", ".config/microsoft-edge", "Edge", false},
    {"Edge flatpak", ".var/app/com.microsoft.Edge/config/microsoft-edge", "Edge (flatpak)", false},
    {"Brave", ".config/BraveSoftware/Brave-Browser", "Brave", false},
    {"Brave flatpak", ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser", "Brave (flatpak)",
     false},
    {"Vivaldi", ".config/vivaldi", "Vivaldi", false},
    {"Vivaldi flatpak", ".var/app/com.vivaldi.Vivaldi/config/vivaldi", "Vivaldi (flatpak)", false},
};

// A new profile as the browser makes it on its first start.
void firstStart(const FakeHome& home, const HomeRow& row)
{
    const std::string folder = row.folder;
    if (row.mozilla) {
        // The profile and install sections name the same folder, and the tests expect one profile
        // from the two. With IsRelative=1 the Path counts from the folder holding profiles.ini.
        home.write(folder + "/profiles.ini", "[Profile0]\nName=default-release\nIsRelative=1\n"
                                             "Path=w8kq2d1x.default-release\nDefault=1\n\n"
                                             "[General]\nStartWithLastProfile=1\nVersion=2\n\n"
                                             "[Install4F96D1932A9F858E]\nDefault=w8kq2d1x.default-release\n"
                                             "Locked=1\n\n");
        home.firefoxProfile(folder, "w8kq2d1x.default-release");
        // A folder without places.sqlite that no section names, so it must not turn up as a
        // profile.
        home.makeFolder(folder + "/Crash Reports/events");
    } else {
        // Gives the Default folder the display name "Person 1", which lets the tests tell a name
        // read from Local State from one taken from the folder.
        home.localState(folder, {{"Default", "Person 1"}});
        home.write(folder + "/Default/Bookmarks", "{}");
        home.write(folder + "/Default/Preferences", "{}");
        // These two sit beside the real profiles but are the browser's own, and the expected lists
        // leave them out.
        home.makeFolder(folder + "/System Profile");
        home.makeFolder(folder + "/Guest Profile");
    }
}

TEST(FindProfiles, EachBrowserInEachOfItsHomes)
{
    for (const HomeRow& row : HomeRows) {
        SCOPED_TRACE(row.name);
        // A new home for each row means that exactly one profile may be found, and that a label
        // can't come from another row's folder.
        const FakeHome home;
        firstStart(home, row);
        const ProfileSearch search = findBrowserProfiles(home.environment());
        const std::string folder = row.folder;
        // Follows the format of FakeHome::listing. The Chrome row, for example, gives "Chrome |
        // Person 1 | .config/google-chrome/Default | Bookmarks".
        const std::string expected =
            row.mozilla ? std::string(row.browser) + " | default-release | " + folder +
                              "/w8kq2d1x.default-release | places.sqlite"
                        : std::string(row.browser) + " | Person 1 | " + folder + "/Default | Bookmarks";
        EXPECT_EQ(home.listing(search.profiles), Lines{expected});
        // All the other homes in the table are absent here, so this also checks that a browser
        // that isn't installed is not reported as a problem.
        EXPECT_EQ(search.problems, Lines{});
    }
}

TEST(FindProfiles, EveryHomeAtOnceInAFixedOrder)
{
    const FakeHome home;
    // Made in the reverse of the order they are listed in, so that no folder order can pass for it.
    for (auto row = std::rbegin(HomeRows); row != std::rend(HomeRows); ++row)
        firstStart(home, *row);
    const ProfileSearch search = findBrowserProfiles(home.environment());
    // Stops the test on a wrong count, since the loop below indexes the profiles by table row.
    ASSERT_EQ(search.profiles.size(), std::size(HomeRows));
    for (std::size_t i = 0; i < std::size(HomeRows); ++i)
        EXPECT_EQ(search.profiles[i].browser, HomeRows[i].browser) << i;
}

TEST(FindProfiles, XdgConfigHomeMovesOnlyTheHostsConfigFolder)
{
    struct Row {
        const char* name;
        const char* xdgConfigHome; // relative to the home when it does not start with '/'
        bool absolute;
        Lines expected;
    };
    // Both rows search the same four folders and differ only in the variable. An absolute value
    // swaps .config for cfg, so the Chrome in .config drops out; a relative one leaves .config in
    // force and the two folders under cfg unseen. The flatpak Chrome appears in both.
    const Row rows[] = {
        {"absolute: the browsers' folders are under it; flatpak keeps its own",
         "cfg",
         true,
         {"Firefox | default-release | cfg/mozilla/firefox/w8kq2d1x.default-release | places.sqlite",
          "Chrome | Person 1 | cfg/google-chrome/Default | Bookmarks",
          "Chrome (flatpak) | Person 1 | .var/app/com.google.Chrome/config/google-chrome/Default | "
          "Bookmarks"}},
        {"relative: ignored, as the XDG rules say",
         "cfg",
         false,
         {"Chrome | Person 1 | .config/google-chrome/Default | Bookmarks",
          "Chrome (flatpak) | Person 1 | .var/app/com.google.Chrome/config/google-chrome/Default | "
          "Bookmarks"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FakeHome home;
        // firstStart reads only the folder and the mozilla flag, so the name and browser label can
        // stay empty.
        firstStart(home, {"", "cfg/mozilla/firefox", "", true});
        firstStart(home, {"", "cfg/google-chrome", "", false});
        firstStart(home, {"", ".config/google-chrome", "", false});
        firstStart(home, {"", ".var/app/com.google.Chrome/config/google-chrome", "", false});
        ProfileEnvironment environment = home.environment();
        // The absolute row puts the temporary home in front of "cfg"; the other passes the bare
        // "cfg", which must not be resolved against the home or the working directory.
        environment.xdgConfigHome =
            row.absolute ? home.path() / row.xdgConfigHome : fs::path(row.xdgConfigHome);
        EXPECT_EQ(home.listing(findBrowserProfiles(environment).profiles), row.expected);
    }
}

// Sets an environment variable, or unsets it for nullptr, until the end of the scope.
class EnvironmentVariable
{
public:
    // Only the pointer to the name is kept, so the name must outlive the object, as the string
    // literals used here do.
    EnvironmentVariable(const char* name, const char* value) : name_(name)
    {
        // Copied into a string at once, because the pointer getenv returns may stop being valid
        // when the variable is changed below.
        if (const char* old = std::getenv(name))
            old_ = old;
        // The 1 tells setenv to replace a value that is already there; with 0 the old one would
        // stay.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty optional means the variable was not set before, so it is removed again. A variable
    // that was set to an empty string is put back as empty, which is not the same thing.
    ~EnvironmentVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    // A copy would restore the variable a second time, possibly after another object had changed
    // it.
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The variables belong to the whole process, so each block restores them at its end and the second
// block starts from the original environment.
TEST(FindProfiles, TheProcessEnvironmentNamesTheHomes)
{
    {
        // Neither folder has to exist, as only the reported paths are compared.
        const EnvironmentVariable home("HOME", "/home/someone");
        const EnvironmentVariable config("XDG_CONFIG_HOME", "/elsewhere/config");
        const ProfileEnvironment environment = currentProfileEnvironment();
        EXPECT_EQ(environment.home, "/home/someone");
        EXPECT_EQ(environment.xdgConfigHome, "/elsewhere/config");
    }
    {
        // With no HOME, the home the password database gives the user, as a login shell would set it.
        const EnvironmentVariable home("HOME", nullptr);
        // Unset must come back as an empty path, the same value FakeHome::environment passes to
        // have the search use .config.
        const EnvironmentVariable config("XDG_CONFIG_HOME", nullptr);
        const passwd* user = ::getpwuid(::getuid());
        // getpwuid returns null when the user has no entry, and pw_dir is read from the result
        // below.
        ASSERT_NE(user, nullptr);
        const ProfileEnvironment environment = currentProfileEnvironment();
        EXPECT_EQ(environment.home, user->pw_dir);
        EXPECT_EQ(environment.xdgConfigHome, "");
    }
}

TEST(FindProfiles, ProfilesIniAsFirefoxWritesIt)
{
    const FakeHome home;
    // Profile2 has IsRelative=0, so its Path must be absolute, and that is known only once the
    // temporary home exists.
    const std::string elsewhere = (home.path() / "elsewhere/work.profile").string();
    // Written by a Firefox and a Firefox ESR sharing the folder, one profile kept outside it, and
    // ESR's own default known only to its [Install] section.
    home.write(".mozilla/firefox/profiles.ini",
               "[Install4F96D1932A9F858E]\nDefault=x2k4.default-release\nLocked=1\n\n"
               "[Install46F492E0ACFF84D4]\nDefault=q7r1.default-esr\nLocked=1\n\n"
               "[Profile2]\nName=work\nIsRelative=0\nPath=" +
                   elsewhere +
                   "\n\n"
                   "[Profile1]\nName=default-release\nIsRelative=1\nPath=x2k4.default-release\n\n"
                   "[Profile0]\nName=default\nIsRelative=1\nPath=a1b2.default\nDefault=1\n\n"
                   "[General]\nStartWithLastProfile=1\nVersion=2\n");
    // Named by both an install section and Profile1, yet expected once, under the name from
    // Profile1.
    home.firefoxProfile(".mozilla/firefox", "x2k4.default-release");
    // No profile section lists this folder, so only its install section leads to it, and its
    // folder name has to serve as the profile name.
    home.firefoxProfile(".mozilla/firefox", "q7r1.default-esr");
    home.write("elsewhere/work.profile/places.sqlite", "SQLite format 3");
    // An old profile Debian's firefox-esr ran last, its database not made yet.
    home.write(
        ".mozilla/firefox/a1b2.default/compatibility.ini",
        "[Compatibility]\nLastVersion=115.18.0_20241119000000/20241119000000\nLastOSABI=Linux_x86_64-gcc3\n"
        "LastPlatformDir=/usr/lib/firefox-esr\nLastAppDir=/usr/lib/firefox-esr/browser\n");

    const ProfileSearch search = findBrowserProfiles(home.environment());
    // The file lists the install sections first and then Profile2, Profile1 and Profile0, but the
    // result runs by profile number: default, default-release, work, and last the one known only
    // from its install section. The first is labelled ESR though its name doesn't say so, which
    // leaves its compatibility.ini to tell. It is also listed without a bookmark file, since
    // having no database is no reason to drop a profile.
    EXPECT_EQ(home.listing(search.profiles),
              (Lines{"Firefox ESR | default | .mozilla/firefox/a1b2.default | none",
                     "Firefox | default-release | .mozilla/firefox/x2k4.default-release | places.sqlite",
                     "Firefox | work | elsewhere/work.profile | places.sqlite",
                     "Firefox ESR | q7r1.default-esr | .mozilla/firefox/q7r1.default-esr | places.sqlite"}));
    EXPECT_EQ(search.problems, Lines{});
    ASSERT_EQ(search.profiles.size(), 4u);
    // The listing shows only the bookmark file's name, so the full path is checked here, for the
    // profile kept outside the Firefox folder.
    EXPECT_EQ(search.profiles[2].bookmarks->file, home.path() / "elsewhere/work.profile/places.sqlite");
}

TEST(FindProfiles, ProfilesIniLinesAreReadAsFirefoxReadsThem)
{
    struct Row {
        const char* name;
        std::string ini;
        Lines expected;
        // Written without the home's path, which the loop below cuts off before comparing.
        Lines problems;
    };
    // Has no section header, so that a row can put the same entries under whichever section it
    // tests.
    const std::string profile = "Name=default\nIsRelative=1\nPath=p.default\n";
    // Each row must end in the same single folder, p.default. What varies is the text around it,
    // the name where the Name entry is missing, and the notes expected for sections that can't be
    // used.
    const Row rows[] = {
        {"byte-order mark and CRLF line ends",
         "\xEF\xBB\xBF[Profile0]\r\nName=default\r\nIsRelative=1\r\nPath=p.default\r\n",
         {"Firefox | default | .mozilla/firefox/p.default | places.sqlite"},
         {}},
        {"comments, blank lines and spaces around names and values",
         "; made by hand\n# another comment\n\n  [ Profile0 ]  \n  Name = default  \n IsRelative=1\nPath = "
         "p.default \n",
         {"Firefox | default | .mozilla/firefox/p.default | places.sqlite"},
         {}},
        {"entries before the first section and lines without '=' are passed over",
         "Path=elsewhere\n[Profile0]\nnonsense line\n=novalue\n" + profile,
         {"Firefox | default | .mozilla/firefox/p.default | places.sqlite"},
         {}},
        {"a profile with no Name is named by its folder",
         "[Profile0]\nIsRelative=1\nPath=p.default\n",
         {"Firefox | p.default | .mozilla/firefox/p.default | places.sqlite"},
         {}},
        {"a section listed twice is one profile",
         "[Profile0]\n" + profile + "[Profile1]\n" + profile,
         {"Firefox | default | .mozilla/firefox/p.default | places.sqlite"},
         {}},
        {"a section with no Path is noted and passed over",
         "[Profile0]\nName=broken\nIsRelative=1\n[Profile1]\n" + profile,
         {"Firefox | default | .mozilla/firefox/p.default | places.sqlite"},
         {"/.mozilla/firefox/profiles.ini: [Profile0] has no Path"}},
        {"IsRelative=0 with a relative Path is noted and passed over",
         "[Profile0]\nName=odd\nIsRelative=0\nPath=p.default\n[Profile1]\n" + profile,
         {"Firefox | default | .mozilla/firefox/p.default | places.sqlite"},
         {"/.mozilla/firefox/profiles.ini: [Profile0] has IsRelative=0 and a relative Path"}},
        {"sections that are not profiles are not listed",
         "[General]\nPath=p.default\n[ProfileX]\n" + profile + "[Profile0]\n" + profile,
         {"Firefox | default | .mozilla/firefox/p.default | places.sqlite"},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FakeHome home;
        home.write(".mozilla/firefox/profiles.ini", row.ini);
        // The database exists in every row, so a listing without places.sqlite would point to a
        // Path that was read wrongly.
        home.firefoxProfile(".mozilla/firefox", "p.default");
        const ProfileSearch search = findBrowserProfiles(home.environment());
        EXPECT_EQ(home.listing(search.profiles), row.expected);
        Lines problems;
        // The temporary home's path is not known in advance, so its length is cut from the front,
        // leaving text such as "/.mozilla/firefox/profiles.ini: [Profile0] has no Path". This
        // needs every message here to begin with that path.
        for (const std::string& problem : search.problems)
            problems.push_back(problem.substr(home.path().string().size()));
        EXPECT_EQ(problems, row.problems);
    }
}

TEST(FindProfiles, ChromiumProfilesAsChromeKeepsThem)
{
    const FakeHome home;
    const std::string chrome = ".config/google-chrome";
    // Listed out of order on purpose: the result must be Default, 2, 3, 10, by number, where a
    // plain text sort would put "Profile 10" before "Profile 2". Profile 7 gets no folder below
    // and must be dropped.
    home.localState(chrome, {{"Profile 10", "Ten"},
                             {"Default", "Person 1"},
                             {"Profile 2", "Work"},
                             {"Profile 7", "Deleted, its folder gone"},
                             {"../escape", "Outside the browser's folder"}});
    home.write(chrome + "/Default/Bookmarks", "{}");
    // A backup beside the real file; the profile must still be listed with Bookmarks.
    home.write(chrome + "/Default/Bookmarks.bak", "{}");
    // Newer Chrome keeps a signed-in account's bookmarks apart, at times with no Bookmarks beside them.
    home.write(chrome + "/Profile 2/AccountBookmarks", "{}");
    home.write(chrome + "/Profile 10/Bookmarks", "{}");
    // With both files present Bookmarks wins, while Profile 2, which has only the account file,
    // falls back to that.
    home.write(chrome + "/Profile 10/AccountBookmarks", "{}");
    // Found by its folder alone, so it takes the folder's name and is listed with no bookmark
    // file.
    home.makeFolder(chrome + "/Profile 3"); // not in Local State yet
    home.makeFolder(chrome + "/System Profile");
    home.makeFolder(chrome + "/Guest Profile");
    home.makeFolder(chrome + "/Crashpad");
    // The name fits the pattern of a profile folder, so only a check that it is a folder keeps it
    // out of the list.
    home.write(chrome + "/Profile 4", "a file, not a profile");
    // Makes the "../escape" entry point at a folder that exists and holds bookmarks. It can't be
    // dropped for being missing; the search has to refuse a name that leads out of the browser's
    // folder.
    home.write(".config/escape/Bookmarks", "{}");

    const ProfileSearch search = findBrowserProfiles(home.environment());
    EXPECT_EQ(home.listing(search.profiles),
              (Lines{"Chrome | Person 1 | .config/google-chrome/Default | Bookmarks",
                     "Chrome | Work | .config/google-chrome/Profile 2 | AccountBookmarks",
                     "Chrome | Profile 3 | .config/google-chrome/Profile 3 | none",
                     "Chrome | Ten | .config/google-chrome/Profile 10 | Bookmarks"}));
    EXPECT_EQ(search.problems, Lines{});
    ASSERT_EQ(search.profiles.size(), 4u);
    // Index 1 is Profile 2, the one profile here whose bookmarks come from the account file.
    EXPECT_EQ(search.profiles[1].bookmarks->file, home.path() / chrome / "Profile 2/AccountBookmarks");
}

TEST(FindProfiles, BrokenHomesAreNotedAndTheSearchGoesOn)
{
    struct Row {
        const char* name;
        // Builds the broken home. A std::function lets lambdas with and without captures share one
        // table.
        std::function<void(const FakeHome&)> make;
        Lines expected;
        Lines problems; // what follows the home's path in each
    };
    // Makes b2 before a1 while the expected list has a1 first, so the result can't simply follow
    // the order of creation. "Pending Pings" holds no places.sqlite and must be passed over.
    const auto firefoxFolders = [](const FakeHome& home) {
        home.firefoxProfile(".mozilla/firefox", "b2.default-release");
        home.firefoxProfile(".mozilla/firefox", "a1.default");
        home.makeFolder(".mozilla/firefox/Pending Pings");
    };
    // With no usable profiles.ini the whole folder name, such as "a1.default", stands in for the
    // profile name.
    const Lines foundByFolder = {
        "Firefox | a1.default | .mozilla/firefox/a1.default | places.sqlite",
        "Firefox | b2.default-release | .mozilla/firefox/b2.default-release | places.sqlite"};
    // Writes no Local State, so the name expected is the folder's own, "Default". The rows that
    // add a damaged Local State expect this same result.
    const auto chromeDefault = [](const FakeHome& home) {
        home.write(".config/chromium/Default/Bookmarks", "{}");
    };
    const Lines chromeByFolder = {"Chromium | Default | .config/chromium/Default | Bookmarks"};
    const Row rows[] = {
        {"an empty home", [](const FakeHome&) {}, {}, {}},
        {"no profiles.ini: the folders holding places.sqlite are the profiles",
         firefoxFolders,
         foundByFolder,
         {}},
        {"garbled profiles.ini",
         [&](const FakeHome& home) {
             // Sound profiles are placed next to the damaged file, which shows that the search
             // falls back to the folders and doesn't give up on the browser.
             firefoxFolders(home);
             // The explicit length is needed because the bytes include a zero: built from the bare
             // literal, the string would end after its first four bytes.
             home.write(".mozilla/firefox/profiles.ini",
                        std::string("PK\x03\x04\x00\xff\xfe[\x01\x02=\n\x7f", 14));
         },
         foundByFolder,
         {"/.mozilla/firefox/profiles.ini: lists no profiles"}},
        {"profiles.ini cut off inside its only profile",
         [&](const FakeHome& home) {
             firefoxFolders(home);
             // The cut leaves "IsRel" without '=', so that line is passed over and the section has
             // a Name but no Path. That gives two notes, one for the section and one for a file
             // that now lists nothing, and then the search by folder takes over.
             home.write(".mozilla/firefox/profiles.ini", "[Profile0]\nName=default\nIsRel");
         },
         foundByFolder,
         {"/.mozilla/firefox/profiles.ini: [Profile0] has no Path",
          "/.mozilla/firefox/profiles.ini: lists no profiles"}},
        {"profiles.ini is a folder",
         [&](const FakeHome& home) {
             firefoxFolders(home);
             home.makeFolder(".mozilla/firefox/profiles.ini");
         },
         foundByFolder,
         {"/.mozilla/firefox/profiles.ini: not a file"}},
        {"a profile kept under a regular file (not a folder)",
         [](const FakeHome& home) {
             // Since "plain" is a regular file, looking for anything below it fails with a
             // different system error than a missing folder does. The profile must still be
             // listed, without bookmarks and without a note.
             home.write("plain", "x");
             home.write(".mozilla/firefox/profiles.ini", "[Profile0]\nName=lost\nIsRelative=0\nPath=" +
                                                             (home.path() / "plain/p").string() + "\n");
         },
         {"Firefox | lost | plain/p | none"},
         {}},
        {"Local State cut off",
         [&](const FakeHome& home) {
             chromeDefault(home);
             // Ends in the middle of the name, and the expected "Default" shows that the partial
             // text "Pers" is not used.
             home.write(".config/chromium/Local State",
                        R"({"profile":{"info_cache":{"Default":{"name":"Pers)");
         },
         chromeByFolder,
         {"/.config/chromium/Local State: not JSON; the profiles are named by their folders"}},
        {"Local State not JSON at all",
         [&](const FakeHome& home) {
             chromeDefault(home);
             // The first byte is zero, so without the length the file would be written empty. The
             // 10 covers three control bytes and the seven characters of " binary".
             home.write(".config/chromium/Local State", std::string("\x00\x01\x02 binary", 10));
         },
         chromeByFolder,
         {"/.config/chromium/Local State: not JSON; the profiles are named by their folders"}},
        {"Local State whose names are not where Chrome keeps them",
         [&](const FakeHome& home) {
             chromeDefault(home);
             // Valid JSON with values of the wrong kind: a number for the name, a string for a
             // profile entry, and a second info_cache at the top. None of it is a problem to
             // report; the name just falls back to the folder, and "Profile 1" has no folder to
             // list.
             home.write(
                 ".config/chromium/Local State",
                 R"({"profile":{"info_cache":{"Default":{"name":7},"Profile 1":"x"}},"info_cache":{}})");
         },
         chromeByFolder,
         {}},
        {"Local State whose top is not an object",
         [&](const FakeHome& home) {
             chromeDefault(home);
             // Also valid JSON, but the familiar keys sit inside an array. The name "P" must not
             // be picked up from there.
             home.write(".config/chromium/Local State",
                        R"(["profile",{"info_cache":{"Default":{"name":"P"}}}])");
         },
         chromeByFolder,
         {}},
        {"Local State larger than any browser writes",
         [&](const FakeHome& home) {
             chromeDefault(home);
             home.write(".config/chromium/Local State", "{}");
             // Grows the file to 1,073,741,824 bytes by adding zeros, which file systems with
             // sparse files do without storing them. The expected note speaks of the size and not
             // of bad JSON, so the size has to be judged first.
             fs::resize_file(home.path() / ".config/chromium/Local State", 1ull << 30);
         },
         chromeByFolder,
         {"/.config/chromium/Local State: too large to be the browser's"}},
        {"Local State is a folder",
         [&](const FakeHome& home) {
             chromeDefault(home);
             home.makeFolder(".config/chromium/Local State");
         },
         chromeByFolder,
         {"/.config/chromium/Local State: not a file"}},
        {"the browser's folder is a regular file",
         [&](const FakeHome& home) {
             // The note is about Chromium, while the Firefox profiles made next must still be
             // found: one broken browser doesn't end the search for the others.
             home.write(".config/chromium", "not a folder");
             firefoxFolders(home);
         },
         foundByFolder,
         {"/.config/chromium: not a folder"}},
        {"the browser's folder is a link to itself",
         [&](const FakeHome& home) {
             // A symbolic link can't be created in a folder that doesn't exist, and nothing has
             // made .config yet.
             home.makeFolder(".config");
             // The target is relative to the link's own folder, so .config/vivaldi leads back to
             // .config/vivaldi and can never be resolved. The expected note takes its wording from
             // the standard library, because the system's text for this error can vary.
             fs::create_symlink("vivaldi", home.path() / ".config/vivaldi");
             chromeDefault(home);
         },
         chromeByFolder,
         {"/.config/vivaldi: " + std::make_error_code(std::errc::too_many_symbolic_link_levels).message()}},
        {"the browser's folder is a link to nowhere",
         [&](const FakeHome& home) {
             home.makeFolder(".config");
             // A link whose target is missing counts as a browser that isn't there: no profiles
             // and no note, unlike the link to itself above.
             fs::create_symlink("missing", home.path() / ".config/vivaldi");
         },
         {},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FakeHome home;
        row.make(home);
        const ProfileSearch search = findBrowserProfiles(home.environment());
        EXPECT_EQ(home.listing(search.profiles), row.expected);
        Lines problems;
        // The home's path is cut only from messages that begin with it. Others are compared whole,
        // so an unexpected message shows up complete in the failure.
        for (const std::string& problem : search.problems)
            problems.push_back(problem.starts_with(home.path().string())
                                   ? problem.substr(home.path().string().size())
                                   : problem);
        EXPECT_EQ(problems, row.problems);
    }
}

TEST(FindProfiles, ProfileFolderGivenWhereAFileIsExpected)
{
    struct Row {
        const char* name;
        Lines files; // made in the folder; a name ending in '/' is a folder
        // Empty when the folder must be reported as holding no bookmarks.
        std::optional<BookmarkSource> expected;
    };
    const Row rows[] = {
        {"a Firefox profile",
         {"places.sqlite", "places.sqlite-wal", "prefs.js"},
         BookmarkSource::PlacesDatabase},
        {"a Chromium profile",
         {"Bookmarks", "Bookmarks.bak", "Preferences"},
         BookmarkSource::ChromiumBookmarks},
        {"a newer Chrome profile with account bookmarks only",
         {"AccountBookmarks"},
         BookmarkSource::ChromiumAccountBookmarks},
        {"Bookmarks is read before AccountBookmarks",
         {"AccountBookmarks", "Bookmarks"},
         BookmarkSource::ChromiumBookmarks},
        {"a folder named like the file is not it", {"Bookmarks/", "places.sqlite/"}, std::nullopt},
        {"a profile with no bookmark file", {"Preferences", "Bookmarks.bak"}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FakeHome home;
        home.makeFolder("profile");
        // The trailing '/' decides between a folder and a file: "Bookmarks/" becomes a folder,
        // which must not be taken for the bookmark file.
        for (const std::string& file : row.files)
            file.ends_with('/') ? home.makeFolder("profile/" + file) : home.write("profile/" + file, "x");
        const std::optional<ProfileBookmarks> found = bookmarksInProfileFolder(home.path() / "profile");
        // Once this holds, both optionals have a value or neither has, so testing found alone is
        // enough before reading row.expected.
        ASSERT_EQ(found.has_value(), row.expected.has_value());
        if (found) {
            EXPECT_EQ(found->source, *row.expected);
            // The path is built from the source's file name, so the file returned must match the
            // source reported with it.
            EXPECT_EQ(found->file, home.path() / "profile" / bookmarkSourceFileName(*row.expected));
        }
    }
    const FakeHome home;
    // Named like a real bookmark file but passed as if it were the profile folder. Both this and a
    // path that doesn't exist must give an empty result and not an exception.
    home.write("Bookmarks", "{}");
    EXPECT_EQ(bookmarksInProfileFolder(home.path() / "Bookmarks"), std::nullopt) << "a file is not a folder";
    EXPECT_EQ(bookmarksInProfileFolder(home.path() / "missing"), std::nullopt);
}

} // namespace
