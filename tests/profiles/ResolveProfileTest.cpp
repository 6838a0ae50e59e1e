// A --profile argument resolved against the profiles of a fake home: by folder, by "browser/name"
// or by a name only one profile has; unknown, ambiguous and empty profiles are errors that say so.
#include "FakeHome.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Firefox and snap Firefox both with a "default-release", an ESR profile with no database yet,
// and Chrome's two profiles, one of them keeping only account bookmarks.
class ResolveProfile : public ::testing::Test
{
protected:
    // The home holds everything the tests resolve against, and the search for profiles runs last,
    // so that it sees all the files.
    void SetUp() override
    {
        // The braces hold plain C strings; taking each as a std::string is what lets + join the
        // paths below.
        for (const std::string folder : {".mozilla/firefox", "snap/firefox/common/.mozilla/firefox"}) {
            // Both folders get the same names on purpose: "default-release" alone then fits two
            // profiles, and only the browser part of the label tells them apart.
            home.write(folder + "/profiles.ini",
                       "[Profile1]\nName=default-esr\nIsRelative=1\nPath=e5.default-esr\n"
                       "[Profile0]\nName=default-release\nIsRelative=1\nPath=r9.default-release\n");
            home.firefoxProfile(folder, "r9.default-release");
            // The folder exists but stays empty, so this profile is listed and still has no
            // bookmarks, which two of the error rows need.
            home.makeFolder(folder + "/e5.default-esr");
        }
        // Each pair is a folder and the name shown for it: the folder "Profile 1" is called
        // "Work", so its label is "Chrome/Work" while its path ends in "Profile 1".
        home.localState(".config/google-chrome", {{"Default", "Person 1"}, {"Profile 1", "Work"}});
        home.write(".config/google-chrome/Default/Bookmarks", "{}");
        home.write(".config/google-chrome/Profile 1/AccountBookmarks", "{}");
        home.write("copied/Profile 5/Bookmarks", "{}");
        home.makeFolder("empty");
        profiles = findBrowserProfiles(home.environment()).profiles;
        // Two Firefox folders with two profiles each and Chrome's two make six; "copied" and
        // "empty" are in no browser's list. A failed assertion here keeps the test body from
        // running on a wrong set.
        ASSERT_EQ(profiles.size(), 6u);
    }

    // The argument with "~" standing for the fake home.
    std::string inHome(const std::string& text) const
    {
        // Every "~" is replaced, not just a leading one, because expected messages carry paths in
        // the middle, as in " (~/.mozilla/...)". Text without "~" comes back unchanged.
        std::string out;
        for (const char c : text)
            out += c == '~' ? home.path().string() : std::string(1, c);
        return out;
    }

    FakeHome home;
    std::vector<BrowserProfile> profiles;
};

TEST_F(ResolveProfile, NamesThatFindOneProfile)
{
    struct Row {
        const char* name;
        const char* argument;
        // Browser, slash, name. For a folder no browser lists the browser part is empty, which
        // leaves "/Profile 5".
        const char* label;
        const char* file; // relative to the home
    };
    // The second row adds "/./" and a trailing slash, so comparing paths as plain text would not
    // find its profile.
    const Row rows[] = {
        {"by folder", "~/.mozilla/firefox/r9.default-release", "Firefox/default-release",
         ".mozilla/firefox/r9.default-release/places.sqlite"},
        {"by folder written another way", "~/snap/firefox/common/.mozilla/./firefox/r9.default-release/",
         "Firefox (snap)/default-release",
         "snap/firefox/common/.mozilla/firefox/r9.default-release/places.sqlite"},
        {"by browser and name", "Firefox (snap)/default-release", "Firefox (snap)/default-release",
         "snap/firefox/common/.mozilla/firefox/r9.default-release/places.sqlite"},
        {"the browser in any letter case", "CHROME/Work", "Chrome/Work",
         ".config/google-chrome/Profile 1/AccountBookmarks"},
        {"by a name only one profile has", "Person 1", "Chrome/Person 1",
         ".config/google-chrome/Default/Bookmarks"},
        {"a folder no browser lists, holding a bookmark file", "~/copied/Profile 5", "/Profile 5",
         "copied/Profile 5/Bookmarks"},
        {"the same written with a trailing slash", "~/copied/Profile 5/", "/Profile 5",
         "copied/Profile 5/Bookmarks"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const BrowserProfile profile = resolveBrowserProfile(inHome(row.argument), profiles);
        EXPECT_EQ(profile.label(), row.label);
        // The next check dereferences bookmarks, so this one has to end the test when there are
        // none.
        ASSERT_TRUE(profile.bookmarks);
        // The file system is asked whether both paths lead to the same file, so a differently
        // spelled path still passes.
        EXPECT_TRUE(fs::equivalent(profile.bookmarks->file, home.path() / row.file))
            << profile.bookmarks->file;
    }
}

TEST_F(ResolveProfile, NamesThatFindNoneOrSeveralAreErrorsListingTheCandidates)
{
    // Candidates are listed as label, space, folder in brackets; these two pieces are the part
    // after the label.
    const std::string firefox = inHome(" (~/.mozilla/firefox/r9.default-release)");
    const std::string snap = inHome(" (~/snap/firefox/common/.mozilla/firefox/r9.default-release)");
    struct Row {
        const char* name;
        std::string argument;
        // Empty when the row expects the general "no such profile" message, which the handler
        // checks in pieces.
        std::string message;
    };
    // "Firefox/Work" joins a real browser to another browser's profile name. "person 1" shows that
    // letter case counts in names, though "CHROME/Work" above resolves.
    const Row rows[] = {
        {"a name two profiles have", "default-release",
         "default-release: more than one profile has this name: Firefox/default-release" + firefox +
             ", Firefox (snap)/default-release" + snap},
        {"a profile with no bookmark file, by name", "Firefox ESR/default-esr",
         "Firefox ESR/default-esr: this profile has no bookmarks"},
        {"a profile with no bookmark file, by folder", inHome("~/.mozilla/firefox/e5.default-esr"),
         inHome("~/.mozilla/firefox/e5.default-esr: this profile has no bookmarks")},
        {"a folder that is no profile", inHome("~/empty"),
         inHome("~/empty: not a profile folder: it holds no places.sqlite, Bookmarks or AccountBookmarks")},
        {"the name of a profile of another browser", "Firefox/Work", ""},
        {"a name in the wrong letter case", "person 1", ""},
        {"a file, not a folder", inHome("~/copied/Profile 5/Bookmarks"), ""},
        {"nothing", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            resolveBrowserProfile(row.argument, profiles);
            // Reached only when nothing was thrown. It records a failure without leaving the test,
            // so the remaining rows still run.
            ADD_FAILURE() << "resolved";
        } catch (const ProfileError& error) {
            const std::string message = error.what();
            if (!row.message.empty()) {
                EXPECT_EQ(message, row.message);
                continue;
            }
            // Unknown: every profile is offered, the way --profile would name it.
            EXPECT_TRUE(message.starts_with(row.argument + ": no such profile; the profiles are: "))
                << message;
            // Only the presence of each profile is checked, so the order of the list is left open.
            for (const BrowserProfile& profile : profiles)
                EXPECT_NE(message.find(profile.label() + " (" + profile.folder.string() + ")"),
                          std::string::npos)
                    << profile.label();
        }
    }
}

// With no profiles to offer, the message has an ending of its own instead of an empty list. No
// fake home is needed, hence no fixture.
TEST(ResolveProfileWithoutProfiles, SaysNoneWereFound)
{
    try {
        resolveBrowserProfile("default", {});
        ADD_FAILURE() << "resolved";
    } catch (const ProfileError& error) {
        EXPECT_STREQ(error.what(), "default: no such profile; no browser profiles were found");
    }
}

} // namespace
