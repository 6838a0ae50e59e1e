// The tokenizer's general states, row by row in the form of html5lib's tokenizer tests (an input
// and the tokens it gives), and its shortcut for the lines browsers write held to them.
#include "HtmlTokenizer.h"
#include "BookmarkReader.h"
#include "Fixtures.h"
#include "HtmlTokenStreams.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A token in the form of html5lib's tests: ["Character", text], ["StartTag", name, attributes],
// ["EndTag", name]. A name here is the tag's kind, as the tokenizer tells only the tags a reader
// acts on, and the attributes are [name, value] pairs in the order written, as the tokenizer keeps
// duplicates, which a JSON object could not.
nlohmann::json html5libForm(const HtmlToken& token)
{
    // Indexed by the numeric value of the token's tag, from 0 for "other" to 11 for "hr". The
    // entries must stay in the order of the enumerators: a tag put in between shifts every name
    // after it.
    static const char* const Tags[] = {"other", "a",  "dd", "dl", "dt", "h1",
                                       "h2",    "h3", "h4", "h5", "h6", "hr"};
    const std::string tag = Tags[static_cast<int>(token.tag)];
    // Text and end tags return from inside the switch. Only a start tag leaves it, to have its
    // attributes collected below.
    switch (token.kind) {
    case HtmlToken::Kind::Text:
        return {"Character", std::string(token.text)};
    case HtmlToken::Kind::EndTag:
        return {"EndTag", tag};
    case HtmlToken::Kind::StartTag:
        break;
    }
    // A default json is null, which would not equal the [] that the rows expect for a tag without
    // attributes. Since this is an array, push_back of two strings appends a [name, value] pair
    // and not an object member.
    nlohmann::json attributes = nlohmann::json::array();
    for (const HtmlAttribute& attribute : token.attributes)
        attributes.push_back({std::string(attribute.name), std::string(attribute.value)});
    return {"StartTag", tag, attributes};
}

// Calls nextGeneral() directly, so the shortcut for browser lines takes no part and the rows test
// the general states alone.
nlohmann::json generalTokens(std::string_view input, HtmlTokenizerOptions options = {})
{
    HtmlTokenizer tokenizer(input, options);
    // Starts as an array so that input without tokens, such as an unterminated comment, gives []
    // and not null.
    nlohmann::json tokens = nlohmann::json::array();
    // One token is reused for the whole input. html5libForm() copies its strings into the JSON
    // before the next call fills it again.
    for (HtmlToken token; tokenizer.nextGeneral(token);)
        tokens.push_back(html5libForm(token));
    return tokens;
}

struct TokenRow {
    const char* description;
    const char* input;
    const char* output; // the tokens as JSON, in html5lib's form
};

// Some rules that the rows fix together: attribute names keep the case they were written in, while
// tags are recognised in either case. Text on both sides of a comment or of '</>' stays two
// tokens. The contents of <title> and <script> give no token at all, only the tags around them do.
const TokenRow TokenRows[] = {
    {"Plain text", "abc", R"([["Character", "abc"]])"},
    {"Start tag with a double-quoted value", R"(<A HREF="x">)", R"([["StartTag", "a", [["HREF", "x"]]]])"},
    {"Single-quoted and unquoted values", "<a href='x' add_date=12>",
     R"([["StartTag", "a", [["href", "x"], ["add_date", "12"]]]])"},
    {"Valueless attribute and spaces around '='", "<h3 FOLDED  x = \"1\">",
     R"([["StartTag", "h3", [["FOLDED", ""], ["x", "1"]]]])"},
    {"Duplicate attributes are all kept, in order", R"(<a b="1" b="2">)",
     R"([["StartTag", "a", [["b", "1"], ["b", "2"]]]])"},
    {"Slashes between attributes", R"(<a/b="1"/>)", R"([["StartTag", "a", [["b", "1"]]]])"},
    {"An '=' first is part of the name", R"(<a =b="1">)", R"([["StartTag", "a", [["=b", "1"]]]])"},
    {"Unquoted value ends at '>'", "<a href=x>y",
     R"([["StartTag", "a", [["href", "x"]]], ["Character", "y"]])"},
    {"Quoted value holds '>'", R"(<a t="a>b">)", R"([["StartTag", "a", [["t", "a>b"]]]])"},
    {"End tag", "</DL>", R"([["EndTag", "dl"]])"},
    {"Unknown tags are other", "<p>x</p>",
     R"([["StartTag", "other", []], ["Character", "x"], ["EndTag", "other"]])"},
    {"'<' before a space or a digit is text", "a < b <3", R"([["Character", "a < b <3"]])"},
    {"'<' at the end is text", "a<", R"([["Character", "a<"]])"},
    {"Comment gives no token", "a<!-- <a href=\"x\"> -->b", R"([["Character", "a"], ["Character", "b"]])"},
    {"Comments '<!-->' and '<!--->' end at once", "<!-->a<!--->b",
     R"([["Character", "a"], ["Character", "b"]])"},
    {"Comment ended by '--!>'", "<!-- x --!>y", R"([["Character", "y"]])"},
    {"Unterminated comment runs to the end", "<!-- <a href=\"x\">", R"([])"},
    {"DOCTYPE is a bogus comment", "<!DOCTYPE NETSCAPE-Bookmark-file-1>x", R"([["Character", "x"]])"},
    {"Processing instruction is a bogus comment", "<?xml version=\"1.0\"?>x", R"([["Character", "x"]])"},
    {"'</>' gives nothing", "a</>b", R"([["Character", "a"], ["Character", "b"]])"},
    {"'</3' starts a bogus comment", "a</3 x>b", R"([["Character", "a"], ["Character", "b"]])"},
    {"Tag cut off by the end gives nothing", R"(x<a href="y)", R"([["Character", "x"]])"},
    {"Raw text of a <title> is no markup", "<title><a href=\"x\"></title>y",
     R"([["StartTag", "other", []], ["EndTag", "other"], ["Character", "y"]])"},
    {"Raw text ends only at its own end tag, in any case", "<script></b><a></SCRIPT >z",
     R"([["StartTag", "other", []], ["EndTag", "other"], ["Character", "z"]])"},
    {"<plaintext> runs to the end", "<plaintext></plaintext><a>", R"([["StartTag", "other", []]])"},
    {"Headings and separators are told apart", "<H1><H6><HR><DD>",
     R"([["StartTag", "h1", []], ["StartTag", "h6", []], ["StartTag", "hr", []], ["StartTag", "dd", []]])"},
    {"References are left as written", "<a t=\"&amp;\">&lt;",
     R"([["StartTag", "a", [["t", "&amp;"]]], ["Character", "&lt;"]])"},
};

class GeneralTokenizer : public testing::TestWithParam<TokenRow>
{
};

TEST_P(GeneralTokenizer, GivesTheTokensABrowserWould)
{
    // Both sides are compared as JSON values, so spacing in a row's output doesn't matter, but the
    // order of tokens and attributes does.
    EXPECT_EQ(generalTokens(GetParam().input), nlohmann::json::parse(GetParam().output))
        << GetParam().description << ": " << GetParam().input;
}

// Numbered, the row's description in each failure: descriptions hold quotes and brackets.
INSTANTIATE_TEST_SUITE_P(Rows, GeneralTokenizer, testing::ValuesIn(TokenRows));

TEST(GeneralTokenizerFavicons, SkippingLeavesOutIconAndIconUriInAnyCase)
{
    // ICONS is here to show that the whole name is compared, not its beginning: it survives while
    // icon, ICON_URI and Icon_Uri go.
    const char* input = R"(<A HREF="u" icon="data:x" ICON_URI="http://i" Icon_Uri="j" ICONS="k">)";
    EXPECT_EQ(generalTokens(input, {.skipFavicons = true}),
              nlohmann::json::parse(R"([["StartTag", "a", [["HREF", "u"], ["ICONS", "k"]]]])"));
    // The same input with default options keeps all five attributes, which shows that the option,
    // and not the input, removed the three.
    EXPECT_EQ(generalTokens(input),
              nlohmann::json::parse(R"([["StartTag", "a", [["HREF", "u"], ["icon", "data:x"],
              ["ICON_URI", "http://i"], ["Icon_Uri", "j"], ["ICONS", "k"]]]])"));
}

// ---- The shortcut against the general states.

// Lines as browsers write them, and each of them written a little otherwise (cut short, a second
// space, a quote missing, lower case, a '<' in a title), which the shortcut must either read the
// same or leave to the general states.
const char* const BrowserLines[] = {
    "<DT><A HREF=\"http://a.example/\" ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000001\">Title</A>\n",
    ("    <DT><A HREF=\"http://b.example/\" ICON_URI=\"http://b.example/f.ico\" "
     "ICON=\"data:image/png;base64,iVBORw0KGgo=\">B &amp; b</A>\n"),
    "<DT><H3 ADD_DATE=\"1\" PERSONAL_TOOLBAR_FOLDER=\"true\">Bar</H3>\n<DL><p>\n",
    "<DT><A HREF=\"x\"  ADD_DATE=\"1\">two spaces</A>\n",
    "<DT><A HREF=\"x\" ADD_DATE=1>unquoted</A>\n",
    "<DT><A HREF=\"x>cut",
    "<dt><a href=\"x\">lower</a>\n",
    "<DT><A HREF=\"x\">a < b <3 <i>i</i></A>\n",
    "<DT><A HREF=\"x\" TAGS=\"t\" SHORTCUTURL=\"k\">T</A>\n<DD>described\n",
    "<DT><A HREF=\"x\" ICON=\"\">empty icon</A></DL><p>",
    "<script><DT><A HREF=\"in script\">s</A></script>",
};

TEST(BrowserExportLineTest, GivesTheGeneralTokensForEveryLineAndEveryCut)
{
    for (const char* line : BrowserLines) {
        // Owns the characters that the piece below only views, so it has to live through the whole
        // loop over the cuts.
        const std::string text = line;
        // The bound includes text.size(), so both the empty piece and the full line are tried:
        // "<DT>" alone would give five pieces, "", "<", "<D", "<DT" and "<DT>". Every tag, name
        // and quoted value in a line is thus cut off at each of its characters.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            const std::string_view piece = std::string_view(text).substr(0, cut);
            // An empty string means no difference. ASSERT ends the test at the first one, as the
            // longer cuts of the same line would likely repeat it.
            ASSERT_EQ(shortcutDifference(piece), "") << "cut " << cut << " of " << text;
            // Checked a second time with favicons skipped, because both ways of reading have to
            // leave out the same attributes.
            ASSERT_EQ(shortcutDifference(piece, {.skipFavicons = true}), "")
                << "cut " << cut << " of " << text;
        }
    }
}

// Lines put together at random from the pieces browsers write and the ways they differ.
TEST(BrowserExportLineTest, GivesTheGeneralTokensForGeneratedLines)
{
    // Whole tags and attributes are mixed with single characters that change how the rest is read:
    // a lone quote or '<', an opening "<!--" without its end, or a <title> that turns what follows
    // into raw text.
    const char* const pieces[] = {"<DT>",
                                  "<A ",
                                  "HREF=\"u\"",
                                  " ",
                                  "ICON=\"d\"",
                                  " ICON_URI=\"i\"",
                                  "ADD_DATE=\"1\"",
                                  ">",
                                  "</A>",
                                  "\n    ",
                                  "title",
                                  "<",
                                  "\"",
                                  "=",
                                  "<H3>",
                                  "</DL>",
                                  "<!--",
                                  "-->",
                                  "&amp;",
                                  "_",
                                  "a",
                                  "'",
                                  "/",
                                  "<title>",
                                  "</title>"};
    // The fixed seed makes a failure repeat on the next run. The distribution's algorithm is left
    // to the standard library, so another library may build other lines, which is why the text is
    // printed on failure.
    std::mt19937 random(17);
    // Both bounds of the distribution are inclusive, hence the - 1: the 25 pieces have indices 0
    // to 24.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int i = 0; i < 12; ++i)
            text += pieces[pick(random)];
        ASSERT_EQ(shortcutDifference(text), "") << text;
        ASSERT_EQ(shortcutDifference(text, {.skipFavicons = true}), "") << text;
    }
}

TEST(BrowserExportLineTest, GivesTheGeneralTokensForEveryRealExport)
{
    const fs::path folder = fixturesDir();
    if (!fs::is_directory(folder))
        GTEST_SKIP() << missingFixtures("the real exports");
    // Counts the files compared, so that a folder that exists but holds no exports fails the test
    // at the end and doesn't pass without checking anything.
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".html" && ext != ".htm")
            continue;
        const std::string text = readFile(entry.path().string());
        // EXPECT and not ASSERT: a difference in one export is reported by file name and the
        // remaining exports are still compared.
        EXPECT_EQ(shortcutDifference(text), "") << entry.path().filename();
        EXPECT_EQ(shortcutDifference(text, {.skipFavicons = true}), "") << entry.path().filename();
        ++files;
    }
    EXPECT_GT(files, 0u);
}

// ---- Favicons in the tree, on both ways: the shortcut's line and a line only the general states
// read (lower case, single quotes).

struct IconRow {
    const char* name;
    const char* line;
};

// Both rows hold the same URL, title and icon values and differ only in how they are written, so
// one set of expectations serves both ways of reading.
const IconRow IconRows[] = {
    {"shortcut: a browser's line",
     "<DT><A HREF=\"http://a/\" ICON_URI=\"http://a/f.ico\" ICON=\"data:image/png;base64,AAAA\">A</A>"},
    {"general: lower case and single quotes",
     "<dt><a href='http://a/' icon_uri='http://a/f.ico' icon='data:image/png;base64,AAAA'>A</a>"},
};

class IconsRead : public testing::TestWithParam<IconRow>
{
};

TEST_P(IconsRead, AreKeptByDefaultAndLeftOutWhenSkipped)
{
    const std::string file = std::string("<DL><p>\n") + GetParam().line + "\n</DL>\n";
    const std::vector<BookmarkNode> kept = readBookmarks(file).nodes();
    // The root and the one bookmark. The size is asserted first because the lines below index node
    // 1.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].icon, "data:image/png;base64,AAAA");
    EXPECT_EQ(kept[1].iconUri, "http://a/f.ico");

    const std::vector<BookmarkNode> skipped = readBookmarks(file, {.skipFavicons = true}).nodes();
    ASSERT_EQ(skipped.size(), 2u);
    // A skipped icon has no value at all, which is not the same as an empty one.
    EXPECT_FALSE(skipped[1].icon);
    EXPECT_FALSE(skipped[1].iconUri);
    // Skipping must not disturb the attribute before the icons or the title after them.
    EXPECT_EQ(skipped[1].url, kept[1].url);
    EXPECT_EQ(skipped[1].title, kept[1].title);
}

INSTANTIATE_TEST_SUITE_P(Ways, IconsRead, testing::ValuesIn(IconRows), [](const auto& info) {
    // The part before ':' becomes the test's name, "shortcut" or "general", since GoogleTest
    // doesn't take spaces or quotes there. Each row needs a ':' and a different word before it.
    return std::string(info.param.name).substr(0, std::string(info.param.name).find(':'));
});

// A file read block by block keeps them too, with a block's end falling inside a long icon.
TEST(IconsReadFromFile, AreKeptAcrossBlocks)
{
    TempDir folder;
    // The icon is 22 + 3000 = 3022 characters long and starts about 74 bytes into the file. With
    // blocks of 1024 bytes, the ends at 1024, 2048 and 3072 all fall inside it, so the value has
    // to be carried over more than one block.
    const std::string icon = "data:image/png;base64," + std::string(3000, 'Q');
    const std::string name = folder.file("icons.html");
    writeFile(name, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF=\"http://a/\" ICON=\"" + icon +
                        "\">A</A>\n</DL>\n");
    const std::vector<BookmarkNode> kept = readBookmarkFile(name, 1024).nodes();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].icon, icon);
    // The same file again, as an attribute that is left out must also be followed across the block
    // ends to where it closes.
    const std::vector<BookmarkNode> skipped =
        readBookmarkFile(name, 1024, {}, {.skipFavicons = true}).nodes();
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_FALSE(skipped[1].icon);
}

} // namespace
