// How the reader makes a tree of small inputs, one row per quirk of real files or of bad input.
#include "BookmarkReader.h"
#include "TreeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = BookmarkNode::Kind;
using namespace std::string_literals;

// The tree as an outline: "# root title", then one line a node, indented two spaces a level:
// "[folder]", "title <url>", "---" for a separator.
std::vector<std::string> outline(const BookmarkTree& tree)
{
    // Seeded with the heading, so the outline holds at least one line. Empty input gives just "#
    // ", with its trailing space, since an empty title adds nothing after it.
    std::vector<std::string> lines{"# " + std::string(tree.root().title)};
    // The order of the lines is the order of nodes(), so a folder's line has to come before those
    // of its content for the expected outlines to match.
    const std::vector<BookmarkNode> nodes = tree.nodes();
    // Index 0 is the root, which the heading already stands for.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const BookmarkNode& node = nodes[i];
        // A child of the root has depth 1 and gets no indent; depth 3 gives 2 * (3 - 1) = 4
        // spaces, as for "    x <u1>" inside [B] inside [A]. A node of depth 0 would make the
        // count wrap to a huge length and the string constructor throw, so the root must stay out
        // of this loop.
        std::string line(2 * (node.depth - 1), ' ');
        // Whatever is neither folder nor bookmark prints as a separator. Dates, tags, keyword,
        // description and the folder flags leave no trace in the outline; NodeRow covers those.
        if (node.kind == Kind::Folder)
            line += "[" + std::string(node.title) + "]";
        else if (node.kind == Kind::Bookmark)
            line += std::string(node.title) + " <" + std::string(node.url) + ">";
        else
            line += "---";
        lines.push_back(line);
    }
    return lines;
}

// One input with the whole tree expected of it. The name also becomes part of the test's name, so
// it has to differ from the other rows' names even after testName has converted it: GoogleTest
// refuses duplicates.
struct OutlineRow {
    const char* name;
    // A std::string and not a char pointer, because a row can hold NUL bytes: "a\0b\0"s carries
    // its length along, where a plain literal would end at the first NUL and cut the markup off.
    std::string input;
    // Starts with the "# " line even where there is no H1. Text beyond ASCII is written as UTF-8
    // bytes, and a literal must be split where a hex digit follows such an escape: "\xBD" "A <u>"
    // in one piece would read the A as part of the escape.
    std::vector<std::string> outline;
};

// Two rows show how a heading without a list behaves. In A, B, x, </DL>, y, the heading B has no
// list, so x falls into B and the </DL> closes B, leaving y in A. With Empty followed at once by
// Full, the second heading closes the first, and the two are siblings. Entities depend on their
// place: "&copy 2001" in a title becomes the sign, while "&copy=2" in a URL stays as written, yet
// "&amp" at the end of that same URL becomes "&".
const OutlineRow OutlineRows[] = {
    {"nominal: folders and their lists",
     "<H1>Bookmarks</H1>\n<DL><p>\n<DT><H3>A</H3>\n<DL><p>\n<DT><A HREF=\"http://a/\">a</A>\n</DL><p>\n"
     "<DT><A HREF=\"http://b/\">b</A>\n</DL><p>\n",
     {"# Bookmarks", "[A]", "  a <http://a/>", "b <http://b/>"}},
    {"quirk: H3 with no list owns what follows up to the next </DL>",
     "<DL><DT><H3>A</H3><DL><DT><H3>B</H3><DT><A HREF=u1>x</A></DL><DT><A HREF=u2>y</A></DL>",
     {"# ", "[A]", "  [B]", "    x <u1>", "  y <u2>"}},
    {"quirk: a heading right after a heading with no list ends that folder",
     "<DL><DT><H3>Empty</H3><DT><H3>Full</H3><DL><DT><A HREF=u>x</A></DL></DL>",
     {"# ", "[Empty]", "[Full]", "  x <u>"}},
    {"quirk: </DL> closes the innermost open folder only",
     "<DL><DT><H3>A</H3><DL><DT><H3>B</H3><DL><DT><A HREF=u>x</A></DL><DT><A HREF=v>y</A></DL>"
     "<DT><A HREF=w>z</A></DL>",
     {"# ", "[A]", "  [B]", "    x <u>", "  y <v>", "z <w>"}},
    {"quirk: extra </DL> at the root is ignored",
     "<DL><DT><A HREF=u>x</A></DL></DL></DL><DT><A HREF=v>y</A>",
     {"# ", "x <u>", "y <v>"}},
    {"quirk: unclosed DT and p",
     "<DL><p>\n<DT><A HREF=u>x</A>\n<DT><A HREF=v>y</A>\n<p></DL><p>",
     {"# ", "x <u>", "y <v>"}},
    {"quirk: tag and attribute names in any case, attributes in any order",
     "<dl><Dt><h3 Folded>F</H3><dL><dt><a add_date=\"1\" hReF=\"u\">x</A></Dl></DL>",
     {"# ", "[F]", "  x <u>"}},
    {"quirk: single-quoted, unquoted and spaced values",
     "<DT><A HREF='http://a/?q=\"1\"'>a</A><DT><A HREF=http://b/>b</A><DT><A HREF = \"c\" >c</A>",
     {"# ", "a <http://a/?q=\"1\">", "b <http://b/>", "c <c>"}},
    {"quirk: entities in titles and URLs",
     "<DT><A HREF=\"http://a/?x=1&amp;y=&#50;\">&lt;Name&gt; &#39;q&#x27; &eacute;&#x4E2D; &apos;</A>",
     {"# ", "<Name> 'q' \xC3\xA9\xE4\xB8\xAD ' <http://a/?x=1&y=2>"}},
    {"quirk: named entities of HTML 4 beyond Latin-1, numeric ones of every form",
     "<DT><A HREF=u>&hellip;&euro;&Omega;&rarr;&nbsp;&mdash; &#x1F600;&#128;&#0;&#x110000;&#65</A>",
     {"# ", "\xE2\x80\xA6\xE2\x82\xAC\xCE\xA9\xE2\x86\x92\xC2\xA0\xE2\x80\x94 "
            "\xF0\x9F\x98\x80\xE2\x82\xAC\xEF\xBF\xBD\xEF\xBF\xBD"
            "A <u>"}},
    {"quirk: a bare & and unknown entities are text",
     "<DT><A HREF=\"http://a/?a=1&b=2\">O'Reilly & Associates &unknown; &#; a&b</A>",
     {"# ", "O'Reilly & Associates &unknown; &#; a&b <http://a/?a=1&b=2>"}},
    {"quirk: legacy entity without semicolon: decoded in text, kept in a URL query",
     "<DT><A HREF=\"http://a/?x=1&copy=2&amp\">&copy 2001 &ampx</A>",
     {"# ", "\xC2\xA9 2001 &x <http://a/?x=1&copy=2&>"}},
    {"quirk: title split over lines",
     "<DT><A HREF=u>first\n      second\r\n third</A>",
     {"# ", "first second third <u>"}},
    {"quirk: tags inside a title are markup, not text, a <br> too, as a browser imports it",
     "<DT><A HREF=u>a <b>bold</b><i>ish</i> <span class=\"x\">title</span></A><DT><A HREF=v>one<br>two</A>",
     {"# ", "a boldish title <u>", "onetwo <v>"}},
    {"quirk: whitespace collapsed as a browser shows it",
     "<H1>  Root \t title </H1><DT><H3>\n  Folder\n  name  </H3><DL><DT><A HREF=u> \t a  \r\n b </A></DL>",
     {"# Root title", "[Folder name]", "  a b <u>"}},
    {"quirk: several HR on one line",
     "<DL><HR>    <HR><hr/>\n<DT><A HREF=u>x</A></DL>",
     {"# ", "---", "---", "---", "x <u>"}},
    {"quirk: a bookmark inside a comment is no bookmark",
     "<DL><DT><A HREF=u>x</A>\n<!-- old\n<DT><A HREF=v>y</A>\n--><DT><A HREF=w>z</A></DL>",
     {"# ", "x <u>", "z <w>"}},
    {"quirk: DOCTYPE, META and comments give nothing",
     "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<!-- This is an automatically generated file. -->\n"
     "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n"
     "<H1>Bookmarks</H1>\n<DL><p>\n<!---->\n<!--->\n<DT><A HREF=u>x</A>\n</DL><p>\n",
     {"# Bookmarks", "x <u>"}},
    {"quirk: a trailing script is no bookmark",
     "<DL><DT><A HREF=u>x</A></DL>\n<script data-cfasync=\"false\">document.write('<DT><A HREF=v>y</A>')"
     "</script>\n",
     {"# ", "x <u>"}},
    {"quirk: the content of title, style and textarea is text",
     "<TITLE><A HREF=v>t</A></TITLE><STYLE>a{}<A HREF=w>z</A></STYLE><textarea><A HREF=y>y</A></Textarea >"
     "<DT><A HREF=u>x</A>",
     {"# ", "x <u>"}},
    {"quirk: CR, LF and CR LF line ends",
     "<H1>R</H1>\r<DL>\r<DT><A HREF=u>a</A>\r\n<DT><A HREF=v>b\rc</A>\n</DL>\r\n",
     {"# R", "a <u>", "b c <v>"}},
    {"quirk: A with no HREF or an empty one is no bookmark",
     "<DT><A NAME=\"top\">anchor</A><DT><A HREF=\"  \">empty</A><DT><A HREF=\" u \">x</A>",
     {"# ", "x <u>"}},
    {"quirk: no H1 gives an empty root title", "<DL><DT><A HREF=u>x</A></DL>", {"# ", "x <u>"}},
    {"quirk: the first H1 is the root title",
     "<H1>first</H1><H1>second</H1><DT><A HREF=u>x</A>",
     {"# first", "x <u>"}},
    {"quirk: favicon data URI skipped",
     "<DT><A HREF=\"u\" ICON_URI=\"http://a/favicon.ico\" ICON=\"data:image/png;base64," +
         std::string(40000, 'A') + "==\">x</A>",
     {"# ", "x <u>"}},
    {"quirk: an unclosed A ends at the next DT",
     "<DL><DT><A HREF=u>x\n<DT><A HREF=v>y</A></DL>",
     {"# ", "x <u>", "y <v>"}},
    {"robustness: an unclosed H3 ends at its list",
     "<DL><DT><H3>F\n<DL><DT><A HREF=u>x</A></DL></DL>",
     {"# ", "[F]", "  x <u>"}},
    {"quirk: of a repeated attribute the first counts", "<DT><A HREF=u href=v>x</A>", {"# ", "x <u>"}},
    {"quirk: a '<' that starts no tag is text", "<DT><A HREF=u>1 < 2 <3 <</A>", {"# ", "1 < 2 <3 < <u>"}},
    {"robustness: unterminated comment swallows the rest",
     "<DL><DT><A HREF=u>x</A><!-- <DT><A HREF=v>y</A>",
     {"# ", "x <u>"}},
    {"robustness: unterminated tag is dropped",
     "<DL><DT><A HREF=u>x</A><DT><A HREF=v ADD_DATE=1",
     {"# ", "x <u>"}},
    {"robustness: unterminated quote swallows the rest",
     "<DL><DT><A HREF=u>x</A><DT><A HREF=\"v>y</A><DT><A HREF=w>z</A>",
     {"# ", "x <u>"}},
    {"robustness: unterminated script hides the rest",
     "<DT><A HREF=u>x</A><script><DT><A HREF=v>y</A>",
     {"# ", "x <u>"}},
    {"robustness: NUL bytes dropped from text", "<DT><A HREF=u>a\0b\0</A>"s, {"# ", "ab <u>"}},
    {"robustness: empty input", "", {"# "}},
    {"robustness: text and no markup at all", "just some text & more", {"# "}},
    {"robustness: bogus end tags and processing instructions",
     "</><//x></3><?php echo '<A HREF=v>'; ?><DT><A HREF=u>x</A></>",
     {"# ", "x <u>"}},
    {"robustness: end of text right after '<'", "<DT><A HREF=u>x <", {"# ", "x < <u>"}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. Without it a failure would describe the parameter by the raw bytes of the struct.
void PrintTo(const OutlineRow& row, std::ostream* out)
{
    *out << row.name;
}

// Holds no state: a test gets its row from GetParam(). As every row runs as a test of its own, a
// failing one does not stop the rest.
class ReadBookmarksOutline : public testing::TestWithParam<OutlineRow>
{
};

// Reads from memory, so no file access or decoding of file bytes takes part.
TEST_P(ReadBookmarksOutline, ReadsTheStructureABrowserShows)
{
    // Comparing whole vectors checks number, order, nesting and text of the nodes in one go, so a
    // node too many fails as surely as one lost. The outline owns its strings and does not need
    // the temporary tree afterwards.
    EXPECT_EQ(outline(readBookmarks(GetParam().input)), GetParam().outline);
}

// The row names hold spaces and colons, which GoogleTest does not accept in a parameter name, so
// they go through testName. Without the lambda the tests would be called by their index.
INSTANTIATE_TEST_SUITE_P(Rows, ReadBookmarksOutline, testing::ValuesIn(OutlineRows),
                         [](const auto& info) { return testName(info.param.name); });

// For what the outline leaves out: the values taken from attributes and from DD text, checked on
// one node.
struct NodeRow {
    const char* name;
    // May give more nodes than the one compared. The row on DD text needs its second bookmark, for
    // instance, to show that the next DT ends the description.
    std::string input;
    // Fields a row does not name keep their defaults and are compared too, so leaving one out
    // states that the reader must not have set it. The designated initialisers have to follow the
    // order in which BookmarkNode declares its fields.
    BookmarkNode first; // the first node after the root; parent and depth are not compared
};

// TAGS=" a, b ,,c " is split at the commas, trimmed and rid of its empty piece, which gives a, b,
// c. In the favicon row the '>' of "A>B==" stands inside quotes and must not end the tag, or the
// title would begin with the rest of the data. Dates have their limits on both sides of a row:
// 9223372036854775807, the largest signed 64-bit number, is kept, and one more leaves the date
// unset; "12345678", just eight digits, is read, while "1631x82435" is not.
const NodeRow NodeRows[] = {
    {"nominal: bookmark dates, tags and keyword",
     "<DT><A HREF=\"u\" ADD_DATE=\"1\" LAST_MODIFIED=\"2\" LAST_VISIT=\"3\" TAGS=\" a, b ,,c \" "
     "SHORTCUTURL=\"kw\">t</A>",
     {.kind = Kind::Bookmark,
      .title = "t",
      .url = "u",
      .added = 1,
      .modified = 2,
      .visited = 3,
      .tags = {"a", "b", "c"},
      .keyword = "kw"}},
    {"nominal: an exported line with its favicon",
     "<DT><A HREF=\"https://e.org/?a=1&amp;b=2\" ADD_DATE=\"1631782435\" LAST_MODIFIED=\"1631782436\" "
     "ICON=\"data:image/png;base64,A>B==\">Title &amp;  more</A>\n",
     {.kind = Kind::Bookmark,
      .title = "Title & more",
      .url = "https://e.org/?a=1&b=2",
      .added = 1631782435,
      .modified = 1631782436}},
    {"quirk: the first of two HREFs is kept, a favicon between them",
     "<DT><A HREF=\"u\" ICON_URI=\"x\" HREF=\"v\" ICON=\"y\">t</A>",
     {.kind = Kind::Bookmark, .title = "t", .url = "u"}},
    {"robustness: a date with a letter among its first eight digits is left out",
     "<DT><A HREF=\"u\" ADD_DATE=\"1631x82435\" LAST_MODIFIED=\"12345678\">t</A>",
     {.kind = Kind::Bookmark, .title = "t", .url = "u", .modified = 12345678}},
    {"quirk: markup inside an exported title",
     "<DT><A HREF=\"u\" ADD_DATE=\"1\">t <b>x</b></A>",
     {.kind = Kind::Bookmark, .title = "t x", .url = "u", .added = 1}},
    {"quirk: dates that are no number are left out",
     "<DT><A HREF=u ADD_DATE=\"abc\" LAST_MODIFIED=\"\" LAST_VISIT=\"12x\">t</A>",
     {.kind = Kind::Bookmark, .title = "t", .url = "u"}},
    {"quirk: microsecond, negative and largest dates kept as written",
     "<DT><A HREF=u ADD_DATE=\"1523996194943160\" LAST_MODIFIED=\"-5\" "
     "LAST_VISIT=\"9223372036854775807\">t</A>",
     {.kind = Kind::Bookmark,
      .title = "t",
      .url = "u",
      .added = 1523996194943160,
      .modified = -5,
      .visited = 9223372036854775807}},
    {"robustness: a date too large for 64 bits is left out",
     "<DT><A HREF=u ADD_DATE=\"9223372036854775808\">t</A>",
     {.kind = Kind::Bookmark, .title = "t", .url = "u"}},
    {"quirk: entities in keyword and tags",
     "<DT><A HREF=u SHORTCUTURL=\"&lt;k&gt;\" TAGS=\"a&amp;b,&#99;\">t</A>",
     {.kind = Kind::Bookmark, .title = "t", .url = "u", .tags = {"a&b", "c"}, .keyword = "<k>"}},
    {"nominal: DD text running over lines is the description",
     "<DL><DT><A HREF=u>t</A>\n<DD>first line\n   second &amp; <b>line</b>\n\n<DT><A HREF=v>s</A></DL>",
     {.kind = Kind::Bookmark, .title = "t", .url = "u", .description = "first line second & line"}},
    {"quirk: DD after a folder heading describes no bookmark",
     "<DT><A HREF=u>t</A><DT><H3>F</H3>\n<DD>folder text\n<DL></DL>",
     {.kind = Kind::Bookmark, .title = "t", .url = "u"}},
    {"quirk: DD ends at HR",
     "<DT><A HREF=u>t</A>\n<DD>text<HR>more",
     {.kind = Kind::Bookmark, .title = "t", .url = "u", .description = "text"}},
    {"quirk: DD ends at the end of the list",
     "<DL><DT><A HREF=u>t</A><DD>text</DL>more",
     {.kind = Kind::Bookmark, .title = "t", .url = "u", .description = "text"}},
    {"nominal: toolbar folder with its dates",
     "<DT><H3 ADD_DATE=\"5\" LAST_MODIFIED=\"6\" PERSONAL_TOOLBAR_FOLDER=\"true\">T</H3>",
     {.kind = Kind::Folder, .title = "T", .added = 5, .modified = 6, .toolbar = true}},
    {"nominal: unfiled folder",
     "<DT><H3 UNFILED_BOOKMARKS_FOLDER=\"true\" FOLDED>Other</H3><DL></DL>",
     {.kind = Kind::Folder, .title = "Other", .unfiled = true}},
};

// Keeps failure messages to the row's name, as for OutlineRow; an overload is needed for each row
// type.
void PrintTo(const NodeRow& row, std::ostream* out)
{
    *out << row.name;
}

class ReadBookmarksNode : public testing::TestWithParam<NodeRow>
{
};

// Goes from the size check to the single node, then through its fields one at a time.
TEST_P(ReadBookmarksNode, KeepsWhatTheAttributesSay)
{
    const BookmarkTree tree = readBookmarks(GetParam().input);
    // Has to be an ASSERT: a tree of the root alone has size 1, and reading index 1 below would go
    // past the end.
    ASSERT_GT(tree.size(), 1u);
    // Taken by value, so the checks do not lean on the lifetime of what nodes() returns.
    const BookmarkNode read = tree.nodes()[1];
    const BookmarkNode& expected = GetParam().first;
    // Compared by field, so a failure names the one that differs, and with EXPECT, so one run
    // shows all that do. A field added to BookmarkNode is not tested here until it gets a line of
    // its own.
    EXPECT_EQ(read.kind, expected.kind);
    EXPECT_EQ(read.title, expected.title);
    EXPECT_EQ(read.url, expected.url);
    // For an absent or unreadable date the expected value is the field's default: ADD_DATE="abc"
    // has to end up the same as no ADD_DATE.
    EXPECT_EQ(read.added, expected.added);
    EXPECT_EQ(read.modified, expected.modified);
    EXPECT_EQ(read.visited, expected.visited);
    EXPECT_EQ(read.tags, expected.tags);
    EXPECT_EQ(read.keyword, expected.keyword);
    // Must equal the default where the DD follows a folder heading, even though a bookmark came
    // before that heading: "folder text" may not land on "t".
    EXPECT_EQ(read.description, expected.description);
    // Checked for bookmarks as well, so those rows also require that both flags stay at their
    // defaults.
    EXPECT_EQ(read.toolbar, expected.toolbar);
    EXPECT_EQ(read.unfiled, expected.unfiled);
}

// The prefix Rows can be used again because the suite name after it differs.
INSTANTIATE_TEST_SUITE_P(Rows, ReadBookmarksNode, testing::ValuesIn(NodeRows),
                         [](const auto& info) { return testName(info.param.name); });

} // namespace
