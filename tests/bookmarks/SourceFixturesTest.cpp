// The real XBEL files of Floccus and KDE and the real service exports read as their programs
// show them: the counts of bookmarks, folders and separators, chosen bookmarks with their folder,
// title and URL, and the tags and dates the services keep. The expected values were taken from
// the files with independent parsers (an XML tree, a JSON and a CSV reader).
#include "ExportWriters.h"
#include "Fixtures.h"
#include "NodeRows.h"
#include "PinboardReader.h"
#include "ServiceCsvReader.h"
#include "ServiceHtmlReader.h"
#include "TreeText.h"
#include "XbelReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Kind = BookmarkNode::Kind;

// One real file and what its tree must hold. The three counts are exact totals over the whole tree
// at any depth, while the chosen bookmarks are only a sample, so a row catches lost or extra nodes
// as well as damaged text.
struct SourceFixtureRow {
    const char* file;
    // Takes the bytes alone, so a reader that needs more than that is wrapped first, as
    // readPocketCsv does for the CSV kind.
    std::function<BookmarkTree(std::string_view)> read;
    std::size_t bookmarks;
    std::size_t folders;
    std::size_t separators;
    // Each must equal some row of the tree, wherever it stands; their order here is not checked.
    std::vector<NodeRow> chosen; // bookmarks
};

// Fixes the second argument of readServiceCsv, because the row's read member calls its reader with
// one argument.
BookmarkTree readPocketCsv(std::string_view bytes)
{
    return readServiceCsv(bytes, SourceKind::PocketCsv);
}

// The folder is the path of folder titles from the top, joined with '/', and is empty for a
// bookmark at the top level. A slash inside a title looks the same as a joint: "UI/Dev
// tools/General tools" is the folder "General tools" inside one folder titled "UI/Dev tools".
NodeRow bookmark(std::string folder, std::string title, std::string url)
{
    return {Kind::Bookmark, std::move(folder), std::move(title), std::move(url)};
}

// What counts as a folder differs by format. A Pinboard list is flat, so it has none and its
// bookmarks have an empty path, whereas the Pocket CSV has one although a table has no nesting:
// its 177 bookmarks share the folder "Unread". Each row becomes a test named after its file, so a
// file may stand here only once.
const SourceFixtureRow SourceFixtureRows[] = {
    {"floccus_small_2025.xbel",
     readXbel,
     180,
     34,
     0,
     {bookmark("", "ng new • Angular", "https://angular.dev/cli/new"),
      bookmark("App Deployment", "Formspree", "https://formspree.io/"),
      bookmark("UI/Dev tools/General tools", "Stack Overflow", "https://stackoverflow.com/"),
      bookmark("", "Angular_for_Enterprise_Appendix_D_Self-Assessment_Answers.pdf - Google Drive",
               "https://drive.google.com/file/d/1lmUlVEnECyQ7bzwOg2-Y76aeoQjIcFpa/"
               "view?ref=expertlysimple.io&pli=1")}},
    {"kde4_kfileplaces_2013.xml",
     readXbel,
     19,
     0,
     19,
     {bookmark("", "Home", "file:///home/zach"), bookmark("", "Today", "timeline:/today"),
      bookmark("", "Bluetooth", "bluetooth:/")}},
    {"kde_dolphin_places_2022.xbel",
     readXbel,
     50,
     0,
     19,
     {bookmark("", "Home", "file:///home/matej"), bookmark("", "Recent Files", "recentlyused:/files"),
      bookmark("", "SFTP Phone", "sftp://brick@192.168.100.5:1234/storage/emulated/0/")}},
    {"pinboard_2019.json",
     readPinboard,
     662,
     0,
     0,
     {bookmark(
          "",
          "Google Spent 2 Years Studying 180 Teams. The Most Successful Ones Shared These 5 Traits | Inc.com",
          "https://www.inc.com/michael-schneider/google-thought-they-knew-how-to-create-the-perfect.html"),
      bookmark("", "DevOps, entregando valor ao negócio | DevOps BR",
               "https://devopsbr.com/2013/10/17/devops-entregando-valor-ao-negocio/")}},
    {"pocket_csv_design_2025.csv",
     readPocketCsv,
     177,
     1,
     0,
     {bookmark("Unread", "https://www.gsd.harvard.edu/", "https://www.gsd.harvard.edu/"),
      bookmark("Unread", "Milton Glaser", "https://www.miltonglaser.com/"),
      bookmark("Unread", "Timeline — Lorenz Woehr — Lorenz Woehr",
               "https://www.lorenzwoehr.com/work/timeline")}},
    {"pocket_ril_export_2020.html",
     readServiceHtml,
     830,
     2,
     0,
     {bookmark("Unread", "A crash course in compilers – Increment: Programming Languages",
               "https://increment.com/programming-languages/crash-course-in-compilers/"),
      bookmark("Unread", "Imaginary Numbers are Real | Galileo's Pendulum",
               "http://galileospendulum.org/2012/06/09/imaginary-numbers-are-real/")}},
    {"instapaper_starred_2021.html",
     readServiceHtml,
     28,
     1,
     0,
     {bookmark("Starred", "Idea: Give the Nobel peace prize to institution designers - LessWrong",
               "https://www.lesswrong.com/posts/sAGj5AmdjMkxm2St6/"
               "idea-give-the-nobel-peace-prize-to-institution-designers"),
      bookmark("Starred", "The correct response to uncertainty is *not* half-speed - LessWrong",
               "https://www.lesswrong.com/posts/FMkQtPvzsriQAow5q/"
               "the-correct-response-to-uncertainty-is-not-half-speed"),
      bookmark("Starred", "The Internet Country",
               "https://tigerfeathers.substack.com/p/the-internet-country")}},
};

// Reads the whole file in binary mode, so that line ends and bytes outside ASCII reach the reader
// unchanged. A file that cannot be opened gives an empty string and no error, which is why the
// tests ask for the file's existence first.
std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Ties a row to its file on disk. A missing file is no failure: the test asks present() and skips.
class SourceFixture : public testing::TestWithParam<SourceFixtureRow>
{
protected:
    // Gives an empty tree for a missing file. A test that forgot to ask present() would then fail
    // on the bookmark count, as no row expects zero.
    BookmarkTree read()
    {
        const fs::path file = fs::path(sourcesDir()) / GetParam().file;
        if (!fs::exists(file))
            return {};
        // The string from contents() lives only until this statement ends, so the tree must own
        // all the text it keeps from the bytes.
        return GetParam().read(contents(file));
    }
    // Kept apart from read() because GTEST_SKIP returns from the function it stands in: it has to
    // be written in the test's own body to end the test.
    bool present() const { return fs::exists(fs::path(sourcesDir()) / GetParam().file); }
};

// Checks the totals first and then looks up the samples. All are EXPECTs, so one run shows every
// wrong count and every absent bookmark together.
TEST_P(SourceFixture, readsAsItsProgramShowsIt)
{
    if (!present())
        GTEST_SKIP() << missingSources(GetParam().file);
    const BookmarkTree tree = read();
    EXPECT_EQ(nodesOf(tree, Kind::Bookmark).size(), GetParam().bookmarks);
    EXPECT_EQ(nodesOf(tree, Kind::Folder).size(), GetParam().folders);
    EXPECT_EQ(nodesOf(tree, Kind::Separator).size(), GetParam().separators);
    // Flattened once and searched from the start for each chosen row; where a file holds the same
    // bookmark twice, the first one is enough.
    const std::vector<NodeRow> rows = nodeRows(tree);
    for (const NodeRow& chosen : GetParam().chosen)
        EXPECT_NE(std::find(rows.begin(), rows.end(), chosen), rows.end()) << chosen;
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so the file name
// with its dots goes through testName.
INSTANTIATE_TEST_SUITE_P(Sources, SourceFixture, testing::ValuesIn(SourceFixtureRows),
                         [](const auto& info) { return testName(info.param.file); });

// Tags and dates as the services wrote them, and the XBEL tree as the JSON export gives it,
// read back with nlohmann/json.
TEST(SourceFixtureDetails, servicesKeepTagsAndTimes)
{
    const fs::path pinboard = fs::path(sourcesDir()) / "pinboard_2019.json";
    const fs::path pocketCsv = fs::path(sourcesDir()) / "pocket_csv_design_2025.csv";
    const fs::path pocketHtml = fs::path(sourcesDir()) / "pocket_ril_export_2020.html";
    // The three files are needed together: if one is absent, none of the checks below run.
    if (!fs::exists(pinboard) || !fs::exists(pocketCsv) || !fs::exists(pocketHtml))
        GTEST_SKIP() << missingSources("the Pinboard and Pocket exports");

    // nodesOf hands back the nodes by value, so they stay usable after the tree, a temporary here,
    // is gone.
    const std::vector<BookmarkNode> pins = nodesOf(readPinboard(contents(pinboard)), Kind::Bookmark);
    // Has to be an ASSERT, since the lines below index the first two entries.
    ASSERT_GE(pins.size(), 2u);
    EXPECT_EQ(pins[0].added, 1542035225); // 2018-11-12T15:07:05Z
    EXPECT_TRUE(pins[0].tags.empty());
    // One tag: the slash does not split it.
    EXPECT_EQ(pins[1].tags, std::vector<std::string>{"DevOps/SRE"});
    const auto networking = std::find_if(pins.begin(), pins.end(), [](const BookmarkNode& node) {
        return node.url == "https://raesene.github.io/blog/2018/03/25/kubernetes-network-policies/";
    });
    // Stops the test before the end iterator would be dereferenced.
    ASSERT_NE(networking, pins.end());
    // The extra parentheses keep the comma between the two tags from splitting the macro's
    // arguments.
    EXPECT_EQ(networking->tags, (std::vector<std::string>{"OpenShift", "networking"}));

    const std::vector<BookmarkNode> pockets = nodesOf(readPocketCsv(contents(pocketCsv)), Kind::Bookmark);
    ASSERT_FALSE(pockets.empty());
    // 2021-03-22T13:24:56Z, in seconds since 1970.
    EXPECT_EQ(pockets[0].added, 1616419496);
    // Spaces belong to a Pocket tag, so these are three tags and not eight words.
    EXPECT_EQ(pockets[0].tags,
              (std::vector<std::string>{"crazy cool website", "web design", "web design idea"}));

    const std::vector<BookmarkNode> listed = nodesOf(readServiceHtml(contents(pocketHtml)), Kind::Bookmark);
    ASSERT_FALSE(listed.empty());
    // 2020-04-03T02:42:28Z, in seconds since 1970.
    EXPECT_EQ(listed[0].added, 1585881748);
}

// Sends the tree through the JSON writer, parses the text again and walks down by title, so a
// fault in either the reader or the writer's nesting shows up here.
TEST(SourceFixtureDetails, floccusFoldersNestInTheJsonExport)
{
    const fs::path file = fs::path(sourcesDir()) / "floccus_small_2025.xbel";
    if (!fs::exists(file))
        GTEST_SKIP() << missingSources("floccus_small_2025.xbel");
    const nlohmann::json json =
        nlohmann::json::parse(writeExport(readXbel(contents(file)), ExportFormat::Json, {}));
    // Finds the first direct child with the title and does not look deeper. The return type is
    // spelled out because a deduced one would copy the subtree; the reference points into json,
    // which must outlive it. Since at() throws on a missing key, each child passed before the
    // match needs a title as well.
    const auto childTitled = [](const nlohmann::json& folder,
                                const std::string& title) -> const nlohmann::json& {
        for (const nlohmann::json& child : folder.at("children"))
            if (child.at("title") == title)
                return child;
        // GoogleTest reports the exception as a failure of this test, with the missing title in
        // its message.
        throw std::runtime_error("no child titled " + title);
    };
    // Two steps down, not three, because "UI/Dev tools" is a single title.
    const nlohmann::json& general = childTitled(childTitled(json, "UI/Dev tools"), "General tools");
    EXPECT_EQ(general.at("type"), "folder");
    const nlohmann::json& stackOverflow = childTitled(general, "Stack Overflow");
    EXPECT_EQ(stackOverflow.at("type"), "bookmark");
    EXPECT_EQ(stackOverflow.at("url"), "https://stackoverflow.com/");
}

} // namespace
