/*
 * Checks how a long HTML text is cut into parts that can be shown one at a time, and how the part
 * holding an anchor is found. Each part is a byte range of the source plus the opening tags it
 * needs to stand alone. The tests check the ranges for gaps and overlaps, and compare the text of
 * the parts with the reopened tags in front. Small limits keep the examples short, and one test
 * uses the default limits on large texts.
 */
#include "DocumentParts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Limits of a few tags or a few bytes a part, and no text shown whole.
constexpr DocumentParts::Limits TwoBlocks{0, 0, 1000, 2};
// The reverse of TwoBlocks: the texts used with it stay far below 1000 blocks, so only the byte
// limit causes cuts.
constexpr DocumentParts::Limits TenBytes{0, 0, 10, 1000};

std::string Repeat(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// The parts lie end to end over the whole text, none empty.
void ExpectEndToEnd(const std::string& html, const std::vector<DocumentPart>& parts)
{
    // front and back must not be called on an empty vector. The assertion leaves only this helper,
    // and the calling test goes on.
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts.front().begin, 0u);
    EXPECT_EQ(parts.back().end, html.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
        EXPECT_LT(parts[k].begin, parts[k].end) << "part " << k;
        if (k > 0) {
            EXPECT_EQ(parts[k].begin, parts[k - 1].end) << "part " << k;
        }
    }
}

// These texts include the reopened tags, so joined together they can be longer than the source.
// That is why ExpectEndToEnd checks the ranges separately.
std::vector<std::string> Texts(const std::string& html, const std::vector<DocumentPart>& parts)
{
    std::vector<std::string> texts;
    for (const DocumentPart& part : parts)
        texts.push_back(DocumentParts::textOf(html, part));
    return texts;
}

TEST(DocumentPartsTest, WhereATextIsCut)
{
    struct Row {
        const char* what;
        DocumentParts::Limits limits;
        std::string html;
        std::vector<std::string> parts; // each with the lists it opens again
    };
    // The sources write their list and PRE tags in upper case, so a lower-case <dl> or <pre> in an
    // expected part is one that was opened again. With limits {2, 3, 1, 1}, a and b are two bytes
    // of text and stay whole, while the third byte, c, brings the smaller part limits into play.
    // In the row of ten "word " the parts are 13, 15, 15 and 10 bytes long: tags count here, and
    // the cut falls at the first space beyond ten bytes.
    const std::vector<Row> rows = {
        {"within the limits: whole", {2, 3, 1, 1}, "<DL><DT>a<DT>b</DL>", {"<DL><DT>a<DT>b</DL>"}},
        {"only the text between tags counts towards a whole text's bytes",
         {2, 3, 1, 1},
         "<DT><A ICON=\"data:image/png;base64,iVBORw0KGgo\">a</A><DT>b",
         {"<DT><A ICON=\"data:image/png;base64,iVBORw0KGgo\">a</A><DT>b"}},
        {"past a whole text's bytes of text: in parts",
         {2, 3, 1, 1},
         "<DT>a<DT>b<DT>c",
         {"<DT>a", "<DT>b", "<DT>c"}},
        {"bookmarks: before a bookmark once a part has its blocks, with its lists opened again",
         TwoBlocks,
         "<DL><p><DT><A>1</A><DT><A>2</A><DT><A>3</A><DT><A>4</A></DL>",
         {"<DL><p>", "<dl><DT><A>1</A><DT><A>2</A>", "<dl><DT><A>3</A><DT><A>4</A></DL>"}},
        {"nested lists: every open one, outermost first; a folder's title stays with it",
         TwoBlocks,
         "<DL><DT><H3>f</H3><DL><DT><A>1</A><DT><A>2</A></DL><DT><A>3</A></DL>",
         {"<DL><DT><H3>f</H3>", "<dl><DL><DT><A>1</A>", "<dl><dl><DT><A>2</A></DL><DT><A>3</A></DL>"}},
        {"rules: before a rule",
         TwoBlocks,
         Repeat("<HR>", 8),
         {"<HR><HR>", "<HR><HR>", "<HR><HR>", "<HR><HR>"}},
        {"a comment, a script and a quoted value hold no place to cut",
         TwoBlocks,
         "<DL><!-- <HR><HR><HR><HR> --><SCRIPT><HR><HR><HR><HR></SCRIPT><DT title=\"<HR><HR>\"><DT><DT><DT>",
         {"<DL><!-- <HR><HR><HR><HR> --><SCRIPT><HR><HR><HR><HR></SCRIPT><DT title=\"<HR><HR>\">",
          "<dl><DT><DT>", "<dl><DT>"}},
        {"a table is cut only past twice the limits",
         TwoBlocks,
         "<TABLE><TR><TD>a<TR><TD>b<TR><TD>c<TR><TD>d<TR><TD>e</TABLE><P>x",
         {"<TABLE><TR><TD>a<TR><TD>b<TR><TD>c", "<TR><TD>d<TR><TD>e</TABLE>", "<P>x"}},
        {"a long text: after a space",
         TenBytes,
         "<P>" + Repeat("word ", 10),
         {"<P>word word ", "word word word ", "word word word ", "word word "}},
        {"a long text with no space: never inside a reference or a character",
         TenBytes,
         "<P>" + Repeat("\xC3\xA9", 6) + "&amp;" + Repeat("\xC3\xA9", 12),
         {"<P>\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9", "&amp;\xC3\xA9\xC3\xA9",
          Repeat("\xC3\xA9", 10)}},
        {"preformatted text: after a line end, opened again",
         TenBytes,
         "<PRE>" + Repeat("line\n", 6) + "</PRE>",
         {"<PRE>line\nline\n", "<pre>line\nline\nline\nline\n</PRE>"}},
        {"a long tag is never cut",
         TenBytes,
         "<A HREF=\"" + Repeat("x", 40) + "\">t</A>",
         {"<A HREF=\"" + Repeat("x", 40) + "\">t</A>"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<DocumentPart> parts = DocumentParts::split(row.html, row.limits);
        ExpectEndToEnd(row.html, parts);
        EXPECT_EQ(Texts(row.html, parts), row.parts);
    }
}

TEST(DocumentPartsTest, DefaultLimitsKeepAnExportWholeAndCutAHundredThousandRules)
{
    std::string exportFile = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (int i = 0; i < 20000; ++i)
        exportFile += "    <DT><A HREF=\"https://example.org/" + std::to_string(i) + "\">b</A>\n";
    EXPECT_EQ(DocumentParts::split(exportFile).size(), 1u);
    std::string withIcons = "<DL><p>\n";
    const std::string icon = "data:image/png;base64," + Repeat("iVBORw0KGgo", 100);
    for (int i = 0; i < 20000; ++i)
        withIcons +=
            "<DT><A HREF=\"https://example.org/" + std::to_string(i) + "\" ICON=\"" + icon + "\">b</A>\n";
    // Each icon is 1122 bytes, over 22 MB for all the links. Being past wholeBytes shows that the
    // single part below is due to attribute values not being counted, and not to a small file.
    ASSERT_GT(withIcons.size(), DocumentParts::Limits{}.wholeBytes);
    EXPECT_EQ(DocumentParts::split(withIcons).size(), 1u) << "icons cost the view nothing";

    // The <DL> counts as a block as well, so 99,999 rules make 100,000 blocks, or four parts of
    // 25,000. The first part holds the <DL> and 24,999 rules, and later parts open the list again.
    const std::string rules = "<DL>\n" + Repeat("<HR>", 99'999);
    const std::vector<DocumentPart> parts = DocumentParts::split(rules);
    ExpectEndToEnd(rules, parts);
    EXPECT_EQ(parts.size(), 4u) << "25,000 rules a part";
    EXPECT_EQ(parts[2].opening, "<dl>");
}

// A part of a text nested deeper than any view indents opens again only the innermost 64 lists.
TEST(DocumentPartsTest, OpensAtMost64ListsAgain)
{
    // All 100 lists are still open at the last part, because none is closed, so the cap of 64 is
    // what limits its opening.
    const std::string html = Repeat("<UL>", 100) + Repeat("<LI>x", 10);
    const std::vector<DocumentPart> parts = DocumentParts::split(html, TwoBlocks);
    ExpectEndToEnd(html, parts);
    EXPECT_EQ(parts.back().opening, Repeat("<ul>", 64));
}

TEST(DocumentPartsTest, FindsThePartOfAnAnchor)
{
    // With two blocks a part, the <DL> and first <DT> form part 0, the next two bookmarks part 1
    // and the last one part 2. Part 0 has the words far and x only as text, and HREF="#x" is a
    // link to an anchor, so neither may count as a match. Both NAME and id do, with double, single
    // or no quotes.
    const std::string html = "<DL><DT>far and x<DT><A NAME=\"farther\">1</A><DT><A id=far>2</A>"
                             "<DT><A HREF=\"#x\" name='x'>3</A>";
    const std::vector<DocumentPart> parts = DocumentParts::split(html, {0, 0, 1000, 2});
    ASSERT_EQ(parts.size(), 3u);
    struct Row {
        const char* name;
        std::optional<std::size_t> part;
    };
    // "1" occurs only as link text and the empty name matches nothing, so both give no part.
    const Row rows[] = {
        {"far", 1},        {"farther", 1}, {"x", 2}, {"1", std::nullopt}, {"nowhere", std::nullopt},
        {"", std::nullopt}};
    for (const Row& row : rows)
        EXPECT_EQ(DocumentParts::partOfAnchor(html, parts, row.name), row.part) << row.name;
}

} // namespace
