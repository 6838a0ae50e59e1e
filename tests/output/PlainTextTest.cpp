/*
 * Checks how PlainTextOf turns a cursor's selection in a QTextDocument into plain text. Rows of
 * HTML are loaded into a document, Selection marks the whole of it or a part, and the result is
 * compared with text written out by hand. The rows cover line ends, trailing spaces, images and
 * non-breaking spaces, and a separate test covers a cursor that selects nothing. No window or
 * clipboard takes part.
 */
#include "PlainText.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row: a document, the part of it to select and the text expected from that part.
struct PlainTextCase {
    const char* name;
    const char* html;
    const char* selectFrom; // text where the selection starts; empty selects the whole document
    const char* selectTo;   // text at whose end the selection stops
    const char* expected;
};

// Turns a row's two texts into a selection. The search for the end begins where the start was
// found, so both may be the same word: "beta" twice in "alpha beta gamma" selects positions 6 to
// 10. Both texts must occur in the document as rendered, not in its HTML.
QTextCursor Selection(QTextDocument& document, const PlainTextCase& row)
{
    QTextCursor cursor(&document);
    if (!*row.selectFrom) {
        cursor.select(QTextCursor::Document);
        return cursor;
    }
    const QTextCursor from = document.find(QString::fromUtf8(row.selectFrom));
    const QTextCursor to = document.find(QString::fromUtf8(row.selectTo), from.selectionStart());
    cursor.setPosition(from.selectionStart());
    cursor.setPosition(to.selectionEnd(), QTextCursor::KeepAnchor);
    return cursor;
}

TEST(PlainTextOf, GivesTheTextAsTheViewShowsItLineByLine)
{
    // Line feeds in the expected text stand for lines of the view. In the image row the paragraph
    // holding just an image leaves an empty line, hence "beforeafter", a blank line and "end".
    const std::vector<PlainTextCase> cases = {
        {"tags: none of them reach the text",
         "<p><b>bold</b> and <i>italic</i> <font color=red>red</font></p>", "", "", "bold and italic red"},
        {"bookmark lines: the space after each anchor is dropped",
         "<DL><p>\n<DT><A HREF=\"https://a.example/\">A - https://a.example/</A>\n"
         "<DT><A HREF=\"https://b.example/\">B (https://b.example/)</A>\n</DL><p>",
         "", "", "A - https://a.example/\nB (https://b.example/)\n"},
        {"folders: heading and its bookmarks on lines of their own",
         "<DL><p><DT><H3>News</H3><DL><p><DT><A HREF=\"u\">Paper - u</A></DL><p></DL>", "", "",
         "News\nPaper - u\n"},
        {"images: no object-replacement character, the text around stays",
         "<p>before<img src=\"missing.png\">after</p><p><img src=\"missing.png\"></p><p>end</p>", "", "",
         "beforeafter\n\nend"},
        {"non-breaking spaces: plain spaces", "<p>a&nbsp;b&nbsp;&nbsp;c</p>", "", "", "a b  c"},
        {"non-breaking spaces at a line end: dropped like other trailing spaces",
         "<p>x&nbsp;&nbsp;</p><p>y</p>", "", "", "x\ny"},
        {"line breaks: one line each", "<p>one<br>two<br>three</p>", "", "", "one\ntwo\nthree"},
        {"paragraphs: one line each", "<p>one</p><p>two</p>", "", "", "one\ntwo"},
        {"leading spaces: kept", "<pre>  indented\n    more</pre>", "", "", "  indented\n    more"},
        {"partial selection: only the selected part", "<p>alpha beta</p><p>gamma delta</p>", "beta", "gamma",
         "beta\ngamma"},
        {"partial selection: inside one line", "<p>alpha beta gamma</p>", "beta", "beta", "beta"},
        {"partial selection: ending in an anchor line's trailing space",
         "<DL><DT><A HREF=\"u\">first - u</A>\n<DT><A HREF=\"v\">second - v</A>\n</DL>", "first", "v",
         "first - u\nsecond - v"},
        {"empty document: empty text", "", "", "", ""},
    };
    for (const PlainTextCase& row : cases) {
        SCOPED_TRACE(row.name);
        QTextDocument document;
        document.setHtml(QString::fromUtf8(row.html));
        const QString text = PlainTextOf(Selection(document, row));
        EXPECT_EQ(text.toStdString(), row.expected);
        // Qt's own selected text marks images, line breaks and paragraph ends with these special
        // characters, so finding one would mean it was passed through unconverted.
        EXPECT_FALSE(text.contains(QChar::ObjectReplacementCharacter));
        EXPECT_FALSE(text.contains(QChar::Nbsp));
        EXPECT_FALSE(text.contains(QChar::LineSeparator));
        EXPECT_FALSE(text.contains(QChar::ParagraphSeparator));
    }
}

// A cursor without a selection gives empty text even inside a filled document. Copying the whole
// document when nothing is selected is thus a matter for the Copy command, not for PlainTextOf.
TEST(PlainTextOf, EmptySelectionGivesEmptyText)
{
    QTextDocument document;
    document.setHtml("<p>some text</p>");
    QTextCursor cursor(&document);
    // Moves position and anchor together, so nothing is selected.
    cursor.setPosition(4);
    EXPECT_TRUE(PlainTextOf(cursor).isEmpty());
}

} // namespace
