// A file's kind is known from its bytes: the first bytes each kind's writers give it, the real
// files of every kind, and the names a user forces a kind by.
#include "SourceKind.h"
#include "Fixtures.h"
#include "TreeText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// A head of a file and the kind it must be taken for; name only labels the test.
struct KindRow {
    const char* name;
    // A std::string and not a char pointer, because some heads hold NUL bytes that would end a C
    // string early.
    std::string head;
    SourceKind kind;
};

// Has no state and only carries the row. The plain TESTs further down use the same suite name
// without clashing, because the rows run under the prefix Kinds/.
class RecognizeSource : public testing::TestWithParam<KindRow>
{
};

// Only bytes are passed, no file name, so an extension cannot help the recognition. The head is
// printed on failure.
TEST_P(RecognizeSource, fromTheBytesAlone)
{
    EXPECT_EQ(recognizeSource(GetParam().head), GetParam().kind) << GetParam().head;
}

// Text as Windows' exports write it: little-endian UTF-16 after its mark.
std::string utf16le(std::string_view ascii)
{
    // The bytes FF FE mark little-endian order. After them each character is its own byte followed
    // by a zero byte, so '<' becomes 3C 00; that holds for ASCII input only.
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii)
        bytes += {c, '\0'};
    return bytes;
}

// Most formats come with near misses that must stay Unknown: "mozLz40x" has the magic's letters
// but no NUL after them, and a list whose first object lacks href is not Pinboard even if the
// second has it. Heads with NULs give their length, since the constructor would otherwise stop at
// the first one: 7 letters, a NUL and 4 bytes make 12. The ELF literal is split because E is a hex
// digit and would be read as part of \x7f.
const KindRow KindRows[] = {
    {"html: the DOCTYPE", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>", SourceKind::NetscapeHtml},
    {"html: after a byte-order mark, in lower case", "\xEF\xBB\xBF<!doctype netscape-bookmark-file-1>",
     SourceKind::NetscapeHtml},
    {"html: a DOCTYPE after the HTML tag", "<HTML>\n<!DOCTYPE NETSCAPE-Bookmark-file-1>",
     SourceKind::NetscapeHtml},
    {"html: no DOCTYPE but the list markup", "<TITLE>Bookmarks</TITLE><H1>B</H1><DL><p><DT><A HREF=x>",
     SourceKind::NetscapeHtml},
    {"html: in UTF-16 with its mark", utf16le("<!DOCTYPE NETSCAPE-Bookmark-file-1>"),
     SourceKind::NetscapeHtml},
    {"chromium: an object with roots", R"({"checksum": "ab", "roots": {"bookmark_bar": {)",
     SourceKind::ChromiumJson},
    {"chromium: roots after other keys, cut short",
     "{\n \"version\": 1, \"sync_metadata\": \"x\",\n \"roots\": {\"bo", SourceKind::ChromiumJson},
    {"chromium: roots only inside, not at the top", R"({"a": {"roots": {}}})", SourceKind::Unknown},
    {"firefox json: the places root", R"({"guid":"root________","title":"","root":"placesRoot","children":[)",
     SourceKind::FirefoxJson},
    {"firefox json: the container type", R"({"guid":"root________","type":"text/x-moz-place-container")",
     SourceKind::FirefoxJson},
    {"jsonlz4: the magic and a NUL", std::string("mozLz40\0\x10\x00\x00\x00", 12),
     SourceKind::FirefoxJsonLz4},
    {"jsonlz4: the magic with no NUL", "mozLz40x", SourceKind::Unknown},
    {"sqlite: the magic and a NUL", std::string("SQLite format 3\0\x10\x00", 18), SourceKind::Sqlite},
    {"xbel: declaration, DOCTYPE and a comment first",
     "<?xml version=\"1.0\"?>\n<!DOCTYPE xbel PUBLIC \"+//IDN\" \"x.dtd\">\n<!-- c -->\n<xbel "
     "version=\"1.0\">",
     SourceKind::Xbel},
    {"xbel: a DOCTYPE with an internal subset", "<!DOCTYPE xbel [<!ENTITY a \">\">]><xbel>",
     SourceKind::Xbel},
    {"xml: another root", "<?xml version=\"1.0\"?><rss version=\"2.0\">", SourceKind::Unknown},
    {"pinboard: a list of objects with href", R"([{"href":"https:\/\/a.example\/","description":"A"}])",
     SourceKind::PinboardJson},
    {"pinboard: href after other keys", R"( [ {"description":"A", "href":"x"} ])", SourceKind::PinboardJson},
    {"json: a list of objects without href", R"([{"url":"x"},{"href":"y"}])", SourceKind::Unknown},
    {"json: a list of strings", R"(["https://a.example/"])", SourceKind::Unknown},
    {"json: broken", R"({"roo)", SourceKind::Unknown},
    {"json: a number too large for any type", "[22222222222E2222222222222222222222]", SourceKind::Unknown},
    {"raindrop: its header", "id,title,note,excerpt,url,folder,tags,created,cover,highlights,favorite\n1,",
     SourceKind::RaindropCsv},
    {"pocket csv: its header", "title,url,time_added,tags,status\r\nA,https://a/,1,,unread",
     SourceKind::PocketCsv},
    {"instapaper csv: its header", "URL,Title,Selection,Folder,Timestamp\nhttps://a/,A,,Unread,1",
     SourceKind::InstapaperCsv},
    {"csv: quoted header names", "\"URL\",\"Title\",\"Selection\",\"Folder\",\"Timestamp\",\"Tags\"\n",
     SourceKind::InstapaperCsv},
    {"csv: a header of no service", "name,address\nA,https://a/", SourceKind::Unknown},
    {"pocket html: its title",
     "<!DOCTYPE html>\n<html><head><title>Pocket Export</title></head><body><h1>Unread",
     SourceKind::PocketHtml},
    {"instapaper html: its title", "<!DOCTYPE html><html><head><title>Instapaper: Export</title>",
     SourceKind::InstapaperHtml},
    {"uri list: URLs and comments", "# from the clipboard\r\nhttps://a.example/\r\nmailto:x@example.org\r\n",
     SourceKind::UriList},
    {"uri list: only comments", "# nothing\n# here\n", SourceKind::Unknown},
    {"text: a README", "Orvilane\n========\n\nMakes bookmark files readable.\n", SourceKind::Unknown},
    {"text: a URL with a space", "https://a.example/ and more\n", SourceKind::Unknown},
    {"html: a plain page", "<!DOCTYPE html><html><body><p>Hello</p>", SourceKind::Unknown},
    {"binary: an ELF header",
     std::string("\x7f"
                 "ELF\x02\x01\x01\0\0\0",
                 10),
     SourceKind::Unknown},
    {"empty", "", SourceKind::Unknown},
};

// The labels hold colons and spaces, which are not allowed in a test's name. Two labels must not
// come out of testName alike, as GoogleTest refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Kinds, RecognizeSource, testing::ValuesIn(KindRows),
                         [](const auto& info) { return testName(info.param.name); });

// Reads no more than SourceHeadBytes from the start of a file, so the recognizer is tried on a
// bounded head and not on the whole file.
std::string head(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes(SourceHeadBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer makes read() fail, but gcount() still tells how much arrived.
    // For a file of 300 bytes the string shrinks to 300; without this the zero filling would be
    // taken for part of the file.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

TEST(RecognizeSource, everyRealHtmlExportIsNetscapeHtml)
{
    if (!fs::is_directory(fixturesDir()))
        GTEST_SKIP() << missingFixtures("the real exports");
    // Takes every entry but the .tsv files, so an export added to the directory is tested with no
    // list to edit, and anything else put there must be recognized as Netscape HTML too.
    for (const fs::directory_entry& entry : fs::directory_iterator(fixturesDir()))
        if (entry.path().extension() != ".tsv") {
            EXPECT_EQ(recognizeSource(head(entry.path())), SourceKind::NetscapeHtml) << entry.path();
        }
}

TEST(RecognizeSource, everyRealSourceFileIsItsKind)
{
    // Names are paths below sourcesDir(), which may include a subdirectory, as for places.sqlite.
    // A new real file has to be added here by hand along with its kind.
    const std::pair<const char*, SourceKind> files[] = {
        {"brave_mobile_2023.Bookmarks", SourceKind::ChromiumJson},
        {"chrome_es_2023.Bookmarks", SourceKind::ChromiumJson},
        {"edge_3roots_2023.Bookmarks", SourceKind::ChromiumJson},
        {"floccus_small_2025.xbel", SourceKind::Xbel},
        {"kde4_kfileplaces_2013.xml", SourceKind::Xbel},
        {"kde_dolphin_places_2022.xbel", SourceKind::Xbel},
        {"pinboard_2019.json", SourceKind::PinboardJson},
        {"pocket_csv_design_2025.csv", SourceKind::PocketCsv},
        {"pocket_ril_export_2020.html", SourceKind::PocketHtml},
        {"instapaper_starred_2021.html", SourceKind::InstapaperHtml},
        {"firefox_mozilla1x_2002/places.sqlite", SourceKind::Sqlite},
    };
    for (const auto& [name, kind] : files) {
        const fs::path file = fs::path(sourcesDir()) / name;
        // Skipping returns from the whole test, so the files are checked in list order up to the
        // first one that is absent. A mismatch found before it still counts as a failure.
        if (!fs::exists(file))
            GTEST_SKIP() << missingSources(name);
        EXPECT_EQ(recognizeSource(head(file)), kind) << name;
    }
}

// A long list's head ends inside a URL: the cut line is not held against it.
TEST(RecognizeSource, aUriListCutShortByTheHeadIsStillOne)
{
    std::string list;
    // Runs on the size and not on a number of lines, so the list passes the head's length by at
    // least 100 bytes whatever SourceHeadBytes is.
    for (int i = 0; list.size() < SourceHeadBytes + 100; ++i)
        list += "https://site.example/page/" + std::to_string(i) + "\r\n";
    // A view into list, which therefore has to stay alive and unchanged until the end of the test.
    const std::string_view head = std::string_view(list).substr(0, SourceHeadBytes);
    // Guards the test itself: if another SourceHeadBytes made the cut fall right after a line end,
    // no line would be cut and the case would no longer be tried.
    ASSERT_NE(head.back(), '\n');
    EXPECT_EQ(recognizeSource(head), SourceKind::UriList);
}

// Walks the enumeration by number, which needs its values to run from 0 without gaps and Unknown
// to stay the last one. A kind added after Unknown would not be visited.
TEST(SourceKindNames, eachNameGivesItsKindBackAndNoneIsShared)
{
    std::set<std::string_view> names;
    for (int i = 0; i <= static_cast<int>(SourceKind::Unknown); ++i) {
        const auto kind = static_cast<SourceKind>(i);
        // insert() reports false in second when the name is already in the set, which is how a
        // shared name is found. The set holds views, so the names must outlive the loop.
        EXPECT_TRUE(names.insert(sourceKindName(kind)).second) << sourceKindName(kind);
        EXPECT_FALSE(sourceKindTitle(kind).empty());
        // Unknown has a name and a title to show but is no kind a user can choose, so it is left
        // out of the way back and its refusal is checked below.
        if (kind != SourceKind::Unknown) {
            EXPECT_EQ(sourceKindNamed(sourceKindName(kind)), kind);
        }
    }
    EXPECT_EQ(sourceKindNamed("unknown"), std::nullopt);
    // Names are matched with their case, so capitals are refused and not folded.
    EXPECT_EQ(sourceKindNamed("XBEL"), std::nullopt);
}

} // namespace
