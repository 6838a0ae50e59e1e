// Every real export in the fixtures folder read as a browser's import shows it: the counts of
// bookmarks, folders and separators, and chosen bookmarks with their title, URL and folder.
//
// The expected values were taken from a browser's own import of each file into a fresh profile.
// Where they differ on purpose: the browser stores URLs normalised (host in lower case, a slash
// after a bare host, spaces and '<' percent-encoded) where the reader keeps the URL as written;
// the browser keeps runs of spaces inside a title where the reader collapses them as a page
// shows them; and the browser files the toolbar and unfiled folders' content under roots of its
// own, where the reader keeps them as the folders the file names.
#include "BookmarkReader.h"
#include "Fixtures.h"
#include "TreeText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Kind = BookmarkNode::Kind;

// Title and URL find the bookmark in the tree; the folder is then compared with where it was
// found.
struct ExpectedBookmark {
    std::string folder; // the folders' titles from the top, joined by "/"
    std::string title;
    std::string url;
};

// The counts reveal nodes lost or invented, and the chosen bookmarks reveal nodes put in the wrong
// folder, which counts alone would miss.
struct FixtureRow {
    // The bare name inside the fixtures folder. It serves to open the file, to name the test and
    // to match the folder's entries in the last test, so it must equal the name on disk exactly.
    const char* file;
    std::string rootTitle;
    std::size_t bookmarks;
    // The Shaarli export expects 0 here although its root is itself a node of kind Folder.
    std::size_t folders; // the root not counted
    // Each HR of a run counts, as in the outline test where three on one line give three
    // separators.
    std::size_t separators;
    // A sample in no required order, as each entry is searched for by itself. A bookmark whose
    // title and URL occur twice in the file is a poor choice: the first one found decides the
    // folder.
    std::vector<ExpectedBookmark> chosen;
};

// Rows that look alike are not to be evened out. "brian d foy" is in "Locations/Vanity" in the
// iCab file but in "Vanity" in the Internet Explorer one, because in the former "Chicago" uses up
// the </DL> that would have closed "Locations". Both files expect 32 folders, so the path alone
// shows the difference. In the same way the scuba title ends in U+00E4 in one row and in U+2026 in
// another.
const FixtureRow FixtureRows[] = {
    {"chromium_nested_shaarli.htm",
     "Bookmarks",
     18,
     7,
     0,
     {{"", "Regex Crossword", "https://regexcrossword.com/"},
      {"Dev/PHP", "PHP Standards Recommendations - PHP-FIG", "http://www.php-fig.org/psr/"},
      {"Linux, Unix OS,Other stuff", "The Linux Kernel Archives", "https://www.kernel.org/"},
      {"Personal toolbar", "jabber.org - the original XMPP instant messaging service",
       "http://www.jabber.org/"},
      {"Self-hosting", "ownCloud.org", "https://owncloud.org/"}}},
    {"firefox2_chromium_testdata.html",
     "Bookmarks",
     9,
     4,
     1,
     {{"Bookmarks Toolbar Folder/Folder", "On Toolbar's Subfolder", "http://on.toolbar/bookmark/folder"},
      {"Bookmarks Toolbar Folder", "On Bookmark Toolbar", "http://on.toolbar/bookmark"},
      {"", "<Name>", "http://domain.com/q?a=%22er%22&b=<  >"},
      {"", "\xE4\xB8\xAD\xE6\x96\x87", "http://chinese.site.cn/path?query=1#ref"},
      {"< > & \" ' \\ /", "< > & \" ' \\ /", "http://g.cn/"}}},
    {"firefox2_preplaces.html",
     "Bookmarks",
     8,
     4,
     0,
     {{"test", "test post keyword", "http://test/post"},
      {"Mozilla Firefox", "About Us", "http://en-US.www.mozilla.com/en-US/about/"},
      {"Unsorted Bookmarks", "Example.tld", "http://example.tld"},
      {"Bookmarks Toolbar Folder", "Latest Headlines",
       "http://en-US.fxfeeds.mozilla.com/en-US/firefox/livebookmarks/"}}},
    {"firefox_2023_csp_exported.html",
     "Bookmarks Menu",
     8,
     4,
     1,
     {{"Bookmarks Toolbar", "Getting Started", "http://en-us.www.mozilla.com/en-US/firefox/central/"},
      {"test", "test post keyword", "http://test/post"},
      {"Other Bookmarks", "Example.tld", "http://example.tld/"}}},
    {"firefox_zhCN_2017_hrrun.html",
     "Bookmarks Menu",
     6,
     3,
     13,
     {{"Update Scanner's Pages", "Update Scanner Website",
       "https://addons.mozilla.org/firefox/addon/update-scanner/"},
      {"Bookmarks Toolbar/Front", "Nucleo", "https://nucleoapp.com/"},
      {"Bookmarks Toolbar/Front", "gaearon/redux", "https://github.com/gaearon/redux"}}},
    {"google_bookmarks_shaarli.htm",
     "Bookmarks",
     6,
     1,
     0,
     {{"Unlabeled", "WordHippo | Comprehensive Thesaurus for Synonyms and Antonyms",
       "https://www.wordhippo.com/"},
      {"Unlabeled", "Home | NextAce", "https://nextace.com/"}}},
    {"icab_hotlist_macsystem.html",
     "iCab Hotlist",
     151,
     32,
     0,
     {{"", "CGI Programming with Perl", "http://www.panix.com/~comdog/stonehenge/CGI_class_answers/"},
      {"Sports/Scuba/Locations", "Dive Lake Michigan", "http://www.serve.com/rcsc/divelake.htm"},
      // "Chicago" has no list: it owns the bookmarks up to the next </DL>, and "IF" after it
      // is still inside "Locations".
      {"Locations/Chicago", "The Second City : Home", "http://www.secondcity.com/"},
      {"Locations/IF", "Cloak of Darkness - getting started in IF",
       "http://homepages.tesco.net/~roger.firth/cloak/"},
      {"Locations/Vanity", "brian d foy", "http://www.panix.com/~comdog/"}}},
    {"ie11_nested_shaarli.htm",
     "Bookmarks",
     27,
     9,
     0,
     {{"", "Learn to write Gallifreyan in 9 simple steps",
       "http://io9.gizmodo.com/learn-to-write-gallifreyan-in-9-simple-steps-506989915"},
      {"Dev/PHP", "PHP Sadness", "http://phpsadness.com/"},
      {"Dev/SCM", "A better git log (Example) Coderwall", "https://coderwall.com/p/euwpig/a-better-git-log"},
      {"Windows Live", "Windows Live Spaces", "http://go.microsoft.com/fwlink/?LinkId=68927"}}},
    {"ie4mac_favorites_macroman.html",
     "Favorites",
     149,
     32,
     0,
     {{"", "LinkBank - LUGS Forum", "http://www.smithrenaud.com/cgi-bin/mboard/linkbank/list.cgi"},
      {"Sports/Scuba/Locations", "San Diego Scuba Diving,San Diego Dive Boats,Loi\xC3\xA4",
       "http://www.loisann.com/"},
      {"Vanity", "brian d foy", "http://www.panix.com/~comdog/"}}},
    {"mozilla1x_2002.html",
     "Bookmarks",
     219,
     33,
     0,
     {{"", "Showtimes", "http://movies.yahoo.com/showtimes/showtimes.html?z=60640&r=sim"},
      {"Personal Toolbar Folder/CVS", "HealthStatus CVS", "http://www.healthstatus.org/cgi-bin/cvsweb.cgi/"},
      {"Sports/Scuba/Locations", "San Diego Scuba Diving,San Diego Dive Boats,Loi\xE2\x80\xA6",
       "http://www.loisann.com/"},
      {"Opera/Stacey reviews", "Lyric Opera of Chicago-LOCAA",
       "http://www.lyricopera.org/About/locaa.html"}}},
    {"netscape47_joe_snuffy.html",
     "Bookmarks for joe snuffy",
     110,
     13,
     4,
     {{"", "Netscape Netcenter", "http://home.netscape.com/bookmark/4_76/netcenter.html"},
      {"Personal Toolbar Folder/Channels", "Audio",
       "http://home.netscape.com/bookmark/4_76/ptchannelaudio.html"},
      {"What's New and Cool", "Helping.org", "http://home.netscape.com/bookmark/4_76/helping.html"}}},
    {"netscape4_module_test.html",
     "Bookmarks for Module Test",
     10,
     4,
     2,
     {{"", "O'Reilly & Associates", "http://www.oreilly.com/"},
      {"Public radio", "From WBEZ in Chicago | This American Life", "http://www.thislife.org/"},
      {"Perl", "Welcome to Stonehenge!", "http://www.stonehenge.com/"}}},
    {"safari_fr_shaarli.htm",
     "Signets",
     3,
     5,
     0,
     {{"Favoris", "GitHub", "https://github.com/"},
      {"Autre Divers/doc", "Wikipedia, the free encyclopedia", "https://en.wikipedia.org/wiki/Main_Page"}}},
    {"shaarli_export_cloudflare.html",
     "Shaarli export of all bookmarks on Mon, 17 Jul 23 14:31:25 +0200",
     2,
     0,
     0,
     {{"",
       "The Legacy of Firefox OS. In the two years or so since Mozilla\xE2\x80\xA6 | by Ben Francis | Medium",
       "https://www.20minutes.fr/sport/"
       "4002755-20220928-tarn-lapins-ravagent-terrain-match-rugby-doit-etre-annule"},
      {"", "JO Paris 2024 : O\xC3\xB9 courir dans la capitale maintenant que les quais sont ferm\xC3\xA9s ?",
       "https://www.20minutes.fr/paris/"
       "4100740-20240715-jo-paris-2024-courir-capitale-maintenant-quais-fermes"}}},
};

// The file name is enough to find the row, whose list of chosen bookmarks would swamp a failure
// message.
void PrintTo(const FixtureRow& row, std::ostream* out)
{
    *out << row.file;
}

// Set once during static initialisation and shared by both tests. The folder need not exist; each
// test checks for that itself and skips.
const fs::path FixturesDir = fixturesDir();

// Lets other files lie in the folder without needing a row. It judges by the name and does not
// touch the disk.
bool isExport(const fs::path& file)
{
    // The extension includes its dot and is compared with case, so "a.HTML" does not count as an
    // export; a name without an extension gives an empty string.
    const std::string ext = file.extension().string();
    return ext == ".html" || ext == ".htm";
}

class ReadFixtures : public testing::TestWithParam<FixtureRow>
{
};

// Checks the title and the totals before the chosen bookmarks. None of the checks ends the test,
// so a wrong count does not hide a wrong folder.
TEST_P(ReadFixtures, ReadsWhatABrowserImports)
{
    const FixtureRow& row = GetParam();
    const fs::path file = FixturesDir / row.file;
    // Skipping returns from the test, so a checkout without the exports does not fail. Otherwise
    // the reader would throw for the file it cannot find.
    if (!fs::is_regular_file(file))
        GTEST_SKIP() << missingFixtures(row.file);
    // Read by path and not as text, so that decoding the file's bytes is tested along with the
    // markup; the expected strings are UTF-8 whatever the export uses.
    const BookmarkTree tree = readBookmarkFile(file.string());

    EXPECT_EQ(std::string_view(tree.root().title), row.rootTitle);
    EXPECT_EQ(nodesOfKind(tree, Kind::Bookmark).size(), row.bookmarks);
    EXPECT_EQ(nodesOfKind(tree, Kind::Folder).size(), row.folders);
    EXPECT_EQ(nodesOfKind(tree, Kind::Separator).size(), row.separators);
    // Positions in nodes() and not copies of the nodes, since pathOf needs the index to tell where
    // a bookmark sits.
    const std::vector<std::size_t> bookmarks = bookmarksOf(tree);
    const std::vector<BookmarkNode> nodes = tree.nodes();
    for (const ExpectedBookmark& expected : row.chosen) {
        // Both title and URL have to match, as either may occur more than once. The folder is left
        // out of the search, so a misplaced bookmark is reported with its wrong path and not as
        // absent.
        const auto found = std::find_if(bookmarks.begin(), bookmarks.end(), [&](std::size_t i) {
            return std::string_view(nodes[i].url) == expected.url &&
                   std::string_view(nodes[i].title) == expected.title;
        });
        // Comes before *found is used, which would be invalid at the end of the range. ADD_FAILURE
        // does not leave the test, so the continue is needed, and the remaining bookmarks still
        // get checked.
        if (found == bookmarks.end()) {
            ADD_FAILURE() << "no bookmark \"" << expected.title << "\" <" << expected.url << ">";
            continue;
        }
        // The title is added to the message because the two paths alone would not say which
        // bookmark of the row is meant.
        EXPECT_EQ(pathOf(tree, *found), expected.folder) << expected.title;
    }
}

// The prefix makes these run as "Fixtures/ReadFixtures", apart from the plain "ReadFixtures" of
// the test below; a filter of "ReadFixtures.*" selects just the latter. The dots in the file names
// have to go through testName too.
INSTANTIATE_TEST_SUITE_P(Fixtures, ReadFixtures, testing::ValuesIn(FixtureRows),
                         [](const auto& info) { return testName(info.param.file); });

// A new export in the folder needs its row above.
TEST(ReadFixtures, EveryExportInTheFolderHasExpectations)
{
    // The iterator below throws when it is given a folder that does not exist.
    if (!fs::is_directory(FixturesDir))
        GTEST_SKIP() << missingFixtures("real bookmark exports");
    // Looks at direct entries and not into subfolders. Their order is unspecified, and nothing
    // here depends on it.
    for (const auto& entry : fs::directory_iterator(FixturesDir)) {
        if (!isExport(entry.path()))
            continue;
        // Without its folder, because that is how the rows give it; the full path would match none
        // of them.
        const std::string name = entry.path().filename().string();
        // The comparison is by content, a std::string against the row's characters. As an EXPECT
        // it goes on to the next file, so one run names every export that lacks a row.
        EXPECT_TRUE(std::any_of(std::begin(FixtureRows), std::end(FixtureRows),
                                [&](const FixtureRow& row) { return name == row.file; }))
            << name << " has no row";
    }
}

} // namespace
