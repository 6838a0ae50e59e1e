/*
 * Checks ConvertBookmarkLine, which puts a link's target after its title and, when asked, removes
 * the dates. A table pairs each input line, style and date flag with the exact output, malformed
 * lines included, and one parameterised test runs it. A separate test sends a line of over 90 KB
 * through both flag settings. The last one parses converted lines as HTML through readAnchor, so
 * that the escaping is judged by how a parser reads it and not by its spelling.
 */
#include "AnchorReadBack.h"
#include "Conversion.h"
#include "RowNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LineCase {
    std::string name;
    std::string line;
    // Rows also cast -1 and 7 to this type: a style that is neither Dash nor Paren adds the bare
    // target, with no separator.
    UrlStyle style;
    bool removeDates;
    std::string expected;
};

void PrintTo(const LineCase& row, std::ostream* os)
{
    *os << row.name;
}

// Builds a line of 250 characters when tail is the four of the closing tag: the head takes 31 (9
// through the opening quote, 20 of target, 2 to close) and 215 letters t fill the rest. The
// expected line gets a tail of 27 characters, so it is 273 long and passes 255 only through the
// insertion.
std::string longTitleLine(const std::string& tail)
{
    const std::string target = "http://example.org/a"; // 20 characters
    const std::string head = "<A HREF=\"" + target + "\">";
    // The 4 is the length of the plain closing tag, not of tail, so the title has the same 215
    // letters in the input and in the expected line.
    return head + std::string(250 - head.size() - 4, 't') + tail;
}

// The rows fix these rules. The target starts five characters after the H of HREF, whatever the
// fifth is, and ends at the first space or closing bracket, which is why "HREF = " yields "=". Its
// quotes are dropped before the escaping. It goes before the first "</A" in either case, or to the
// front of the line if there is none. Dates go last, on the line with the target in it: from the
// character before the first ADD_DATE through the quote of the first quote-bracket pair, and
// nothing if that character is missing or the pair comes earlier.
const std::vector<LineCase> lineCases = {
    {"nominal: no HREF, flag off, line unchanged", "<DL><p>", UrlStyle::Dash, false, "<DL><p>"},
    {"nominal: empty line stays empty", "", UrlStyle::Dash, true, ""},
    {"nominal: style 0 puts dash and target after the title",
     R"(<DT><A HREF="http://x.org/" ADD_DATE="1">Title</A>)", UrlStyle::Dash, false,
     R"(<DT><A HREF="http://x.org/" ADD_DATE="1">Title - http://x.org/</A>)"},
    {"nominal: style 1 puts the target in parentheses",
     R"(<DT><A HREF="http://x.org/" ADD_DATE="1">Title</A>)", UrlStyle::Paren, false,
     R"(<DT><A HREF="http://x.org/" ADD_DATE="1">Title (http://x.org/)</A>)"},
    {"nominal: style -1 puts the bare target", R"(<A HREF="http://x.org/">Title</A>)",
     static_cast<UrlStyle>(-1), false, R"(<A HREF="http://x.org/">Titlehttp://x.org/</A>)"},
    {"nominal: any other style puts the bare target", R"(<A HREF="http://x.org/">Title</A>)",
     static_cast<UrlStyle>(7), false, R"(<A HREF="http://x.org/">Titlehttp://x.org/</A>)"},
    {"nominal: lower-case anchor converts like upper case", R"(<dt><a href="http://x.org/">t</a>)",
     UrlStyle::Dash, false, R"(<dt><a href="http://x.org/">t - http://x.org/</a>)"},
    {"nominal: mixed-case attribute name is found", R"(<A hReF="http://x.org/">t</A>)", UrlStyle::Dash, false,
     R"(<A hReF="http://x.org/">t - http://x.org/</A>)"},
    {"nominal: unquoted target runs up to the bracket", "<A HREF=http://x.org/>T</A>", UrlStyle::Dash, false,
     "<A HREF=http://x.org/>T - http://x.org/</A>"},
    {"nominal: HREF at the very start of the line", R"(HREF="a">b</A>)", UrlStyle::Dash, false,
     R"(HREF="a">b - a</A>)"},
    {"robustness: space after the equals sign inserts nothing", R"(<A HREF= "http://x.org/">T</A>)",
     UrlStyle::Dash, false, R"(<A HREF= "http://x.org/">T</A>)"},
    {"robustness: spaces around the equals sign insert the equals sign", R"(<A HREF = "http://x.org/">T</A>)",
     UrlStyle::Dash, false, R"(<A HREF = "http://x.org/">T - =</A>)"},
    {"robustness: empty quoted target inserts nothing", R"(<A HREF="" ADD_DATE="1">T</A>)", UrlStyle::Dash,
     false, R"(<A HREF="" ADD_DATE="1">T</A>)"},
    {"robustness: line ends right after HREF and equals sign", "<LINK HREF=", UrlStyle::Dash, false,
     "<LINK HREF="},
    {"robustness: line ends right after HREF", "<LINK HREF", UrlStyle::Dash, false, "<LINK HREF"},
    {"robustness: no closing anchor puts the target in front", R"(<BASE HREF="http://x.org/">)",
     UrlStyle::Dash, false, R"( - http://x.org/<BASE HREF="http://x.org/">)"},
    {"robustness: a space inside the quoted target ends it", R"(<A HREF="http://x.org/a b">T</A>)",
     UrlStyle::Dash, false, R"(<A HREF="http://x.org/a b">T - http://x.org/a</A>)"},
    {"robustness: a target starting with a tab is inserted bare", "<A HREF=\"\tx\">T</A>", UrlStyle::Dash,
     false, "<A HREF=\"\tx\">T\tx</A>"},
    {"robustness: a target starting with a byte above 127 is decorated", "<A HREF=\"\xe9x\">T</A>",
     UrlStyle::Dash, false, "<A HREF=\"\xe9x\">T - \xe9x</A>"},
    {"robustness: single quotes are part of the target", "<A HREF='http://x/'>T</A>", UrlStyle::Paren, false,
     "<A HREF='http://x/'>T ('http://x/')</A>"},
    {"robustness: quotes inside the target are dropped too", R"(<A HREF="a"b" ADD_DATE="1">T</A>)",
     UrlStyle::Dash, false, R"(<A HREF="a"b" ADD_DATE="1">T - ab</A>)"},
    {"robustness: a target with only its opening quote", R"(<A HREF="http://x/>T</A>)", UrlStyle::Paren,
     false, R"(<A HREF="http://x/>T (http://x/)</A>)"},
    {"robustness: a target running to the end of the line", "<A HREF=http://x/", UrlStyle::Dash, false,
     " - http://x/<A HREF=http://x/"},
    {"robustness: only the first HREF and first closing anchor count",
     R"(<A HREF="http://a/">A</A> <A HREF="http://b/">B</A>)", UrlStyle::Dash, false,
     R"(<A HREF="http://a/">A - http://a/</A> <A HREF="http://b/">B</A>)"},
    {"robustness: a closing ADDRESS tag counts as closing anchor", R"(<A HREF="http://a/">y</ADDRESS>)",
     UrlStyle::Dash, false, R"(<A HREF="http://a/">y - http://a/</ADDRESS>)"},
    {"robustness: bytes above 127 are kept and not folded", "<A HREF=\"http://a/\xe9\">\xc9t\xe9</a>",
     UrlStyle::Dash, false, "<A HREF=\"http://a/\xe9\">\xc9t\xe9 - http://a/\xe9</a>"},
    {"markup: a tag in the target is shown, never opened",
     R"(<DT><A HREF="http://x.example/?q=<svg/onload='alert(1)'">t</A>)", UrlStyle::Dash, false,
     R"(<DT><A HREF="http://x.example/?q=<svg/onload='alert(1)'">t - http://x.example/?q=&lt;svg/onload='alert(1)'</A>)"},
    {"markup: a lone opening bracket is written as a reference", R"(<A HREF="http://x/?a=<b">c</A>)",
     UrlStyle::Paren, false, R"(<A HREF="http://x/?a=<b">c (http://x/?a=&lt;b)</A>)"},
    {"markup: query parameters named like references stay as typed",
     R"(<A HREF="http://x/?a=1&currency=USD&copy=2">t</A>)", UrlStyle::Dash, false,
     R"(<A HREF="http://x/?a=1&currency=USD&copy=2">t - http://x/?a=1&amp;currency=USD&amp;copy=2</A>)"},
    {"markup: references already written stay as they are",
     R"(<A HREF="http://x/?a=1&amp;b=&#39;&#x2F;&#X2f;&eacute;&h2;&a;">t</A>)", UrlStyle::Dash, false,
     R"(<A HREF="http://x/?a=1&amp;b=&#39;&#x2F;&#X2f;&eacute;&h2;&a;">t - http://x/?a=1&amp;b=&#39;&#x2F;&#X2f;&eacute;&h2;&a;</A>)"},
    {"markup: an ampersand that only starts a reference is escaped",
     R"(<A HREF="http://x/?&#;&#x;&#12a;&2b;&a-b;&;&eacute&">t</A>)", UrlStyle::Dash, false,
     R"(<A HREF="http://x/?&#;&#x;&#12a;&2b;&a-b;&;&eacute&">t - http://x/?&amp;#;&amp;#x;&amp;#12a;&amp;2b;&amp;a-b;&amp;;&amp;eacute&amp;</A>)"},
    {"markup: quotes dropped before the references are judged", R"(<A HREF="a&"amp;b">t</A>)",
     static_cast<UrlStyle>(-1), false, R"(<A HREF="a&"amp;b">ta&amp;b</A>)"},
    {"markup: an unquoted target is escaped too", "<A HREF=a<b&c>t</A>", UrlStyle::Dash, false,
     "<A HREF=a<b&c>t - a&lt;b&amp;c</A>"},
    {"markup: dates removed around an escaped target", R"(<DT><A HREF="http://x/?a&b" ADD_DATE="1">T</A>)",
     UrlStyle::Dash, true, R"(<DT><A HREF="http://x/?a&b">T - http://x/?a&amp;b</A>)"},
    {"markup: a target placed in front is escaped", R"(<LINK HREF="http://x/?a&b">)", UrlStyle::Paren, false,
     R"( (http://x/?a&amp;b)<LINK HREF="http://x/?a&b">)"},
    {"long line: nothing is cut past 255 characters", longTitleLine("</A>"), UrlStyle::Dash, false,
     longTitleLine(" - http://example.org/a</A>")},
    {"dates: bookmark keeps only its HREF",
     R"(<DT><A HREF="http://x/" ADD_DATE="1" LAST_MODIFIED="2" ICON="data:image/png;base64,AA==">T</A>)",
     UrlStyle::Dash, true, R"(<DT><A HREF="http://x/">T - http://x/</A>)"},
    {"dates: folder heading loses its dates", R"(<DT><H3 ADD_DATE="1" LAST_MODIFIED="2">Folder</H3>)",
     UrlStyle::Dash, true, "<DT><H3>Folder</H3>"},
    {"dates: lower-case add_date is kept", R"(<DT><A HREF="http://x/" add_date="1">T</A>)", UrlStyle::Dash,
     true, R"(<DT><A HREF="http://x/" add_date="1">T - http://x/</A>)"},
    {"dates: ADD_DATE as the first characters removes nothing", R"(ADD_DATE="1">x)", UrlStyle::Dash, true,
     R"(ADD_DATE="1">x)"},
    {"dates: quote-bracket pair before ADD_DATE removes nothing", R"(<A HREF="http://x/">ADD_DATE="1">T</A>)",
     UrlStyle::Dash, true, R"(<A HREF="http://x/">ADD_DATE="1">T - http://x/</A>)"},
    {"dates: LAST_VISIT without ADD_DATE is kept", R"(<DT><A HREF="http://x/" LAST_VISIT="3">T</A>)",
     UrlStyle::Dash, true, R"(<DT><A HREF="http://x/" LAST_VISIT="3">T - http://x/</A>)"},
    {"dates: no quote-bracket pair removes nothing", "<DT><H3 ADD_DATE=1>F</H3>", UrlStyle::Dash, true,
     "<DT><H3 ADD_DATE=1>F</H3>"},
    {"dates: searched on the line after the insertion", R"(<BASE HREF="http://x/" ADD_DATE="1">)",
     UrlStyle::Dash, true, R"( - http://x/<BASE HREF="http://x/">)"},
    {"dates: first ADD_DATE may sit inside the target", R"(<A HREF="http://x/?ADD_DATE">T</A>)",
     UrlStyle::Dash, true, R"(<A HREF="http://x/>T - http://x/?ADD_DATE</A>)"},
    {"dates: the run may start inside the inserted target", R"(T</A> HREF=?ADD_DATE ">x)", UrlStyle::Dash,
     true, "T - >x"},
    {"dates: ADD_DATE may run from the line into the bare target", R"(<A HREF=DATEx>T ADD_</A>">)",
     static_cast<UrlStyle>(-1), true, "<A HREF=DATEx>T>"},
    {"dates: ADD_DATE may run from the bare target into the line", R"(DATE x">HREF=xADD_)",
     static_cast<UrlStyle>(-1), true, ">HREF=xADD_"},
    {"dates: a closing anchor inside the run takes the target with it",
     R"(<A HREF="http://x/" ADD_DATE="1" X="</A>">T)", UrlStyle::Dash, true, R"(<A HREF="http://x/">T)"},
    {"dates: the target stays after the run in every style", R"(<A HREF="http://x/" ADD_DATE="1">T</A>)",
     UrlStyle::Paren, true, R"(<A HREF="http://x/">T (http://x/)</A>)"},
    {"dates: flag off keeps every date", R"(<DT><H3 ADD_DATE="1" LAST_MODIFIED="2">F</H3>)", UrlStyle::Dash,
     false, R"(<DT><H3 ADD_DATE="1" LAST_MODIFIED="2">F</H3>)"},
};

class ConvertBookmarkLineTest : public testing::TestWithParam<LineCase>
{
};

TEST_P(ConvertBookmarkLineTest, ConvertsAsTheRuleSays)
{
    const LineCase& row = GetParam();
    // The whole line is compared, so a row also fails when a byte outside the insertion or the
    // removed run changes.
    EXPECT_EQ(ConvertBookmarkLine(row.line, row.style, row.removeDates), row.expected);
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name and wants each one
// unique within the suite, so the row names, full of spaces and punctuation, go through testName.
// A new row needs a name that stays distinct after that.
INSTANTIATE_TEST_SUITE_P(Rows, ConvertBookmarkLineTest, testing::ValuesIn(lineCases),
                         [](const auto& info) { return testName(info.param.name); });

// Favicon data URIs make real lines tens of kilobytes long; every byte of them must survive.
TEST(ConvertBookmarkLineLong, KeepsEveryByteOfAHugeLine)
{
    // 92,160 bytes, well past both 255 and 64 KB.
    const std::string icon(90 * 1024, 'Q');
    const std::string line =
        R"(<DT><A HREF="http://x/" ADD_DATE="1" ICON="data:image/png;base64,)" + icon + R"(">T</A>)";
    const std::string converted = ConvertBookmarkLine(line, UrlStyle::Paren, false);
    // The insertion is a space, two parentheses and the 9 characters of the target, 12 in all, so
    // a line cut short shows in the size.
    EXPECT_EQ(converted.size(), line.size() + std::string(" (http://x/)").size());
    // The size alone would not tell where the text went; the ending places it between the title
    // and the closing tag.
    EXPECT_TRUE(converted.ends_with(R"(">T (http://x/)</A>)"));
    // Here the removed run starts at the space before ADD_DATE and ends with the quote that closes
    // ICON, so the whole icon goes with the dates and a short line is left.
    EXPECT_EQ(ConvertBookmarkLine(line, UrlStyle::Dash, true),
              R"(<DT><A HREF="http://x/">T - http://x/</A>)");
}

// A browser shows the converted link with its URL as the href says it, whatever the URL holds:
// markup in it stays text and references in it read as they do in the attribute. (The URLs have
// no space: the rule takes a target up to its first space.)
TEST(ConvertBookmarkLineMarkup, TheTitleShowsTheUrlAsItsHrefReads)
{
    struct Row {
        const char* name;
        // Written between double quotes in the line, so a URL here may hold single quotes but no
        // double ones: a double quote would end the attribute for the parser, while the conversion
        // only drops it.
        std::string url;
    };
    // The first four rows would open a tag or a comment in the title if copied raw. The other
    // three test ampersands: some that must be escaped, some that already form references, and one
    // with nothing after it.
    const Row rows[] = {
        {"a script in an svg tag", "http://x.example/?q=<svg/onload='alert(1)'"},
        {"a script tag", "http://x/?<script/src=//e.example/x.js"},
        {"an image with an error handler", "http://x/?<img/src=x/onerror=alert(1)"},
        {"a comment that never ends", "http://x/?<!--"},
        {"parameters named like references", "http://x/?a=1&currency=USD&copy=2&reg=3"},
        {"references written in the attribute", "http://x/?a=1&amp;b=&#39;&#x2F;&eacute;"},
        {"a lone ampersand at the end", "http://x/?a&"},
    };
    for (const Row& row : rows) {
        const std::string line = "<DT><A HREF=\"" + row.url + "\">t</A>";
        const AnchorReadBack read = readAnchor(ConvertBookmarkLine(line, UrlStyle::Dash, false));
        ASSERT_TRUE(read.found) << row.name;
        // Both sides come decoded from the parser, so the spelling may differ between them: a bare
        // ampersand in the attribute and an escaped one in the title both read as a plain
        // ampersand.
        EXPECT_EQ(read.text, "t - " + read.href) << row.name;
        // Compared with the input line's own elements instead of a fixed list, because the parser
        // adds html and body around a fragment by itself. An extra name means that part of the URL
        // opened a tag; an opened comment is no element and shows in the text check instead.
        EXPECT_EQ(read.elements, readAnchor(line).elements) << row.name;
    }
}

} // namespace
