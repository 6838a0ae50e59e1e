// orvilane-convert on every kind of bookmark source: recognised from the bytes of real files,
// forced with --from, read from standard input, from a browser profile in a home of its own, and
// refused with a message naming the input when it is no bookmark file or its reader cannot read it.
#include "ConverterRun.h"
#include "CsvReader.h"
#include "Fixtures.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A bookmark bar with one bookmark and a folder, one bookmark in "other", and a trash root that the
// browser's own export leaves out.
const std::string ChromiumBookmarks = R"({
  "checksum": "0",
  "roots": {
    "bookmark_bar": {"type": "folder", "name": "Bookmarks bar", "date_added": "13300000000000000",
      "children": [
        {"type": "url", "name": "Alpha", "url": "https://example.org/a", "date_added": "13300000000000000"},
        {"type": "folder", "name": "News", "children": [
          {"type": "url", "name": "Beta", "url": "https://example.org/b"}]}]},
    "other": {"type": "folder", "name": "Other bookmarks", "children": [
      {"type": "url", "name": "Gamma", "url": "https://example.org/c"}]},
    "synced": {"type": "folder", "name": "Mobile bookmarks", "children": []},
    "trash": {"type": "folder", "name": "Trash", "children": [
      {"type": "url", "name": "Gone", "url": "https://example.org/gone"}]}
  },
  "version": 1
})";

// The bookmarks of ChromiumBookmarks in file order, with the one in the trash root left out.
const std::vector<std::string> ChromiumUrls = {"https://example.org/a", "https://example.org/b",
                                               "https://example.org/c"};

// The bookmark in the folder comes before the one at the top level, so reading in file order gives
// x and then y.
const std::string Xbel = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xbel>
<xbel version="1.0">
  <folder><title>Work</title>
    <bookmark href="https://example.org/x"><title>Ex</title></bookmark>
  </folder>
  <bookmark href="https://example.org/y"><title>Why</title></bookmark>
</xbel>
)";

// Checks the exit status and parses standard output. The check is an EXPECT because gtest's ASSERT
// macros work only in functions that return void; if the output is not JSON, parse throws and the
// calling test fails.
nlohmann::json parsedJson(const ProgramResult& run)
{
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return nlohmann::json::parse(run.out);
}

// The kind is looked for in what --stats writes to standard error, while the JSON on standard
// output must hold at least one URL.
TEST(Sources, EachRealFileIsReadAsTheKindItsBytesShow)
{
    const struct Row {
        const char* file;
        const char* kind;
    } rows[] = {
        {"chrome_es_2023.Bookmarks", "chromium"},
        {"edge_3roots_2023.Bookmarks", "chromium"},
        {"brave_mobile_2023.Bookmarks", "chromium"},
        {"floccus_small_2025.xbel", "xbel"},
        {"kde_dolphin_places_2022.xbel", "xbel"},
        {"pinboard_2019.json", "pinboard"},
        {"pocket_ril_export_2020.html", "pocket-html"},
        {"pocket_csv_design_2025.csv", "pocket-csv"},
        {"instapaper_starred_2021.html", "instapaper-html"},
        {"firefox_wal_only/places.sqlite", "places"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const fs::path file = fs::path(sourcesDir()) / row.file;
        // A source file that is not on this machine is reported and its row skipped, without
        // failing the test.
        if (!fs::exists(file)) {
            std::cout << missingSources(row.file) << '\n';
            continue;
        }
        const ProgramResult run = runConverter({"-f", "json", "--stats", file.string()});
        const nlohmann::json json = parsedJson(run);
        EXPECT_FALSE(jsonUrls(json).empty());
        // Only the opening bracket and the kind are matched, because more may follow the kind
        // inside the brackets, as in "(chromium read from ".
        EXPECT_NE(run.err.find(std::string("(") + row.kind), std::string::npos) << run.err;
    }
}

// The bytes arrive through a pipe, so there is neither a file name nor an extension to go by. In
// the list of URLs, the line starting with # must give no URL and the CR of each line end must not
// become part of one.
TEST(Sources, StandardInputOfEachKindNeedsNoName)
{
    const struct Row {
        const char* name;
        std::string bytes;
        std::vector<std::string> urls;
    } rows[] = {
        {"a Chromium Bookmarks file", ChromiumBookmarks, ChromiumUrls},
        {"an XBEL file", Xbel, {"https://example.org/x", "https://example.org/y"}},
        {"a list of URLs",
         "# saved\r\nhttps://example.org/1\r\nhttps://example.org/2\r\n",
         {"https://example.org/1", "https://example.org/2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProgramStreams streams;
        streams.pipedInput = row.bytes;
        EXPECT_EQ(jsonUrls(parsedJson(runConverter({"-f", "json"}, streams))), row.urls);
    }
}

// Our own json and xbel, read back by the converter as sources of their kind, give themselves
// again byte for byte: nothing they carry is lost or changed on the way.
TEST(Sources, OurOwnJsonAndXbelReadBackAsThemselves)
{
    // The kind differs from the format's name for json: the converter's own JSON is recognised as
    // orvilane-json, apart from the other kinds that are also JSON.
    const struct Row {
        const char* format;
        const char* kind;
    } rows[] = {{"json", "orvilane-json"}, {"xbel", "xbel"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        ProgramStreams fromChromium;
        fromChromium.pipedInput = ChromiumBookmarks;
        // The first run turns the Chromium sample into the format under test; only its output goes
        // into the second run, which must recognise it without --from.
        const ProgramResult first = runConverter({"-f", row.format}, fromChromium);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        ProgramStreams again;
        again.pipedInput = first.out;
        const ProgramResult second = runConverter({"-f", row.format, "--stats"}, again);
        ASSERT_EQ(second.exitCode, 0) << second.err;
        // Only the second run has --stats, so this equality also requires that the statistics stay
        // out of standard output.
        EXPECT_EQ(second.out, first.out);
        EXPECT_NE(second.err.find(std::string("(") + row.kind), std::string::npos) << second.err;
    }
}

TEST(Sources, ChromiumAsCsvKeepsTheBrowsersLayoutAndCountsTheTrash)
{
    const TempDir dir;
    writeFile(dir.file("Bookmarks"), ChromiumBookmarks);
    const ProgramResult run = runConverter({"-f", "csv", "--stats", dir.file("Bookmarks")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<CsvRecord> records = readCsv(run.out);
    ASSERT_GE(records.size(), 2u);
    const CsvRecord& header = records.front();
    // Finds a column's index from its name in the header record, so the test does not depend on
    // the order of the columns.
    const auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    std::vector<std::string> folderAndTitle;
    // Starts at 1 to pass over the header. Records without a URL are not bookmarks and are left
    // out of the comparison.
    for (std::size_t i = 1; i < records.size(); ++i)
        if (!records[i][column("url")].empty())
            folderAndTitle.push_back(records[i][column("folder")] + " | " + records[i][column("title")]);
    // The bar keeps its own name as the top folder and News is joined to it with a slash, while
    // the bookmark from "other" has no folder at all, hence " | Gamma".
    EXPECT_EQ(folderAndTitle,
              (std::vector<std::string>{"Bookmarks bar | Alpha", "Bookmarks bar/News | Beta", " | Gamma"}));
    // The one left out is the bookmark in the trash root.
    EXPECT_NE(run.err.find(", 1 left out"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(chromium)"), std::string::npos) << run.err;
}

// Status 2 is for what the arguments alone show to be wrong, status 1 for what comes out only when
// the input is read. That is why html from a Chromium file gives 2 when the kind is forced and 1
// when it is recognised.
TEST(Sources, FromForcesAKindAndNamesTheKindsWhenUnknown)
{
    const TempDir dir;
    writeFile(dir.file("Bookmarks"), ChromiumBookmarks);
    const struct Row {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        // Compared only over its own length, so the rest of the message may change freely.
        std::string errStart; // what standard error starts with
        // A text to be found anywhere in standard error. For the unknown kind it is uri-list,
        // which shows that the list of kinds goes on beyond the first two.
        std::string errHolds;
    } rows[] = {
        {"a kind no table has",
         {"--from=chrome", "-f", "json", dir.file("Bookmarks")},
         2,
         "orvilane-convert: invalid argument 'chrome' for '--from'; kinds: html, chromium,",
         "uri-list"},
        {"a Chromium file read as XBEL fails in the XML reader",
         {"--from=xbel", "-f", "json", dir.file("Bookmarks")},
         1,
         "orvilane-convert: " + dir.file("Bookmarks") + ": ",
         ""},
        {"html asked of a forced kind that has none",
         {"--from=chromium", dir.file("Bookmarks")},
         2,
         "orvilane-convert: html is made from Netscape bookmark HTML only, not from --from=chromium",
         ""},
        {"html asked of a recognised kind that has none",
         {dir.file("Bookmarks")},
         1,
         "orvilane-convert: " + dir.file("Bookmarks") +
             ": html is made from Netscape bookmark HTML only, and this is a Chromium Bookmarks file "
             "(chromium)",
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramResult run = runConverter(row.arguments);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(0, row.errStart.size()), row.errStart) << run.err;
        EXPECT_NE(run.err.find(row.errHolds), std::string::npos) << run.err;
    }
    // Forced as what it is, it reads as recognised.
    EXPECT_EQ(jsonUrls(parsedJson(runConverter({"--from=chromium", "-f", "json", dir.file("Bookmarks")}))),
              ChromiumUrls);
}

// The first three rows are of no known kind and share one fixed message. The others begin like a
// known kind and are then cut or filled with garbage, so the error comes from that kind's reader.
TEST(Sources, NoBookmarkFileAndBrokenSourcesFailWithTheirNameAndWriteNothing)
{
    const TempDir dir;
    const struct Row {
        const char* name;
        // Rows with NUL bytes give their length, 10 or 16, since a plain literal would end at the
        // first NUL. The "\x7f" stands apart from "ELF" because E is a hex digit and would be
        // taken into the escape. The cuts at 200 and 120 characters both fall inside the first
        // bookmark.
        std::string bytes;
        std::string message; // empty: the reader's own, whatever it is
    } rows[] = {
        {"a README", "This program converts bookmarks.\nRun it with a file.\n", "not a bookmark file"},
        {"binary bytes",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         "not a bookmark file"},
        {"JSON of no known kind", R"({"name": "settings", "items": [1, 2]})", "not a bookmark file"},
        {"a Chromium file cut short", ChromiumBookmarks.substr(0, 200), ""},
        {"an XBEL file cut short", Xbel.substr(0, 120), ""},
        {"a SQLite header on garbage", std::string("SQLite format 3\0", 16) + std::string(4000, 'x'), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string input = dir.file("input");
        // The rows share this path, and no row may create it.
        const std::string output = dir.file("output.json");
        writeFile(input, row.bytes);
        const ProgramResult run = runConverter({"-f", "json", "-o", output, input});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        const std::string start = "orvilane-convert: " + input + ": ";
        // An ASSERT, because the substr below would throw if standard error were shorter than this
        // start.
        ASSERT_EQ(run.err.substr(0, start.size()), start) << run.err;
        const std::string message = run.err.substr(start.size());
        if (!row.message.empty()) {
            EXPECT_EQ(message, row.message + "\n");
        } else {
            EXPECT_GT(message.size(), 5u) << "the reader's message is empty";
        }
        // The first line break must be the last character, so the message is exactly one line and
        // ends properly.
        EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
        // The path was cut off with the start, so finding it again would mean that the reader's
        // own message repeats it.
        EXPECT_EQ(message.find(input), std::string::npos) << "the name once: " << message;
        EXPECT_FALSE(fs::exists(output));
    }
}

// A home of its own with the layouts the browsers write, passed to the converter as HOME.
class FakeHome
{
public:
    // Default has a Bookmarks file and Profile 2 only an AccountBookmarks file, so the tests can
    // tell from the file read which of the two was chosen.
    FakeHome()
    {
        writeFile(chrome("Default") + "/Bookmarks", ChromiumBookmarks);
        // Newer Chrome keeps a signed-in account's bookmarks apart, at times with no Bookmarks.
        writeFile(chrome("Profile 2") + "/AccountBookmarks", ChromiumBookmarks);
    }

    // Gives the path of a profile's folder and makes the folder if it is not there yet. Asking
    // again for an existing profile changes nothing, but a new name leaves an empty profile folder
    // in this home.
    std::string chrome(const std::string& profile) const
    {
        const fs::path folder = dir_.path() / ".config/google-chrome" / profile;
        fs::create_directories(folder);
        return folder.string();
    }

    ProgramResult run(std::vector<std::string> arguments) const
    {
        // env sets the variables for the converter alone and leaves the test's own environment as
        // it is. XDG_CONFIG_HOME is emptied so that a value inherited from the user's session
        // cannot lead to their real profiles.
        arguments.insert(arguments.begin(),
                         {"env", "HOME=" + dir_.path().string(), "XDG_CONFIG_HOME=", ORVILANE_CONVERT});
        return runProgram(arguments);
    }

private:
    TempDir dir_;
};

TEST(Sources, ProfilesAreListedAndReadByNameOrFolder)
{
    const FakeHome home;
    const ProgramResult list = home.run({"--list-profiles"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // One line for each profile: browser, profile name and folder, separated by tabs. The whole
    // output is compared, so a profile found outside this home would fail the test.
    EXPECT_EQ(list.out, "Chrome\tDefault\t" + home.chrome("Default") + "\nChrome\tProfile 2\t" +
                            home.chrome("Profile 2") + "\n");

    const struct Row {
        const char* name;
        std::vector<std::string> arguments;
        // The file that must be named as read. Both profiles hold the same bookmarks, so the URLs
        // alone would not show which one was used.
        std::string readFrom;
    } rows[] = {
        {"--profile by browser and name",
         {"--profile=Chrome/Default"},
         home.chrome("Default") + "/Bookmarks"},
        {"--profile by a name only one has",
         {"--profile", "Profile 2"},
         home.chrome("Profile 2") + "/AccountBookmarks"},
        {"--profile by folder", {"--profile", home.chrome("Default")}, home.chrome("Default") + "/Bookmarks"},
        {"a profile folder as FILE", {home.chrome("Default")}, home.chrome("Default") + "/Bookmarks"},
        {"AccountBookmarks when Bookmarks is absent",
         {home.chrome("Profile 2")},
         home.chrome("Profile 2") + "/AccountBookmarks"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments = {"-f", "json", "--stats"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const ProgramResult run = home.run(arguments);
        EXPECT_EQ(jsonUrls(parsedJson(run)), ChromiumUrls);
        // The file read is named as messages name files, quoted where it has a space.
        EXPECT_NE(run.err.find("(chromium read from "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(row.readFrom), std::string::npos) << run.err;
    }

    // The profile's own file is an input, whether the profile is named or its folder given.
    const std::string bookmarks = home.chrome("Default") + "/Bookmarks";
    // Neither argument names the Bookmarks file itself. The converter must compare the output with
    // the file it finds through the profile, not with the argument as given.
    for (const std::string& profile : {std::string("--profile=Chrome/Default"), home.chrome("Default")}) {
        SCOPED_TRACE(profile);
        const ProgramResult overwrite = home.run({"-f", "json", "-o", bookmarks, profile});
        EXPECT_EQ(overwrite.exitCode, 1);
        EXPECT_NE(overwrite.err.find("will not overwrite the input file"), std::string::npos)
            << overwrite.err;
        EXPECT_EQ(readFile(bookmarks), ChromiumBookmarks);
    }

    // The arguments are well formed and only the search for the profile fails, so the status is 1
    // and not 2.
    const ProgramResult unknown = home.run({"-f", "json", "--profile=Nowhere"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.out, "");
    // 43 is the length of the expected start: 18 for "orvilane-convert: ", 9 for "Nowhere: " and
    // 16 for "no such profile;". Change it together with the text.
    EXPECT_EQ(unknown.err.substr(0, 43), "orvilane-convert: Nowhere: no such profile;") << unknown.err;
}

} // namespace
