/*
 * Tests how ViewDocument::build splits overlong paragraphs into blocks of at most MaxBlockLength
 * characters. The tests build documents from generated HTML and check that the text survives the
 * split, that links and list items carry over to the pieces, and that ordinary paragraphs come out
 * as a plain QTextDocument has them.
 */
#include "ViewDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<ViewDocument> Built(const QString& html)
{
    return ViewDocument::build({html.toUtf8(), {}});
}

// Words(2) gives "word1 word2 ", with a space after the last word too. The numbers make a lost or
// swapped piece change the text.
QString Words(int count)
{
    QString words;
    for (int i = 1; i <= count; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    return words;
}

// The text of the blocks from first on, joined with nothing between them.
QString JoinedText(const QTextBlock& first)
{
    QString text;
    for (QTextBlock block = first; block.isValid(); block = block.next())
        text += block.text();
    return text;
}

// QTextBlock::length() counts the block's separator as well, hence the 1 taken off.
int LongestBlock(const QTextDocument& document)
{
    int longest = 0;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next())
        longest = std::max(longest, block.length() - 1);
    return longest;
}

// A paragraph longer than a layout step may take is broken into shorter ones, and nothing of
// its text or its look goes missing.
TEST(ViewDocumentTest, LongParagraphsAreBrokenIntoShortOnes)
{
    const QString spaced = Words(5000);
    // Three full pieces and 17 characters over, so at least four blocks are needed.
    const QString unspaced(3 * ViewDocument::MaxBlockLength + 17, u'x');
    QString pairs;
    // QString counts UTF-16 units and each of these characters takes two, so the text is twice the
    // limit long.
    for (int i = 0; i < ViewDocument::MaxBlockLength; ++i)
        pairs += QStringLiteral("\U0001F600");
    const struct {
        const char* name;
        QString html;
        QString text;
    } rows[] = {
        {"title of many words: broken after spaces", "<p>" + spaced + "</p>", spaced},
        {"no space at all: broken at the limit", "<p>" + unspaced + "</p>", unspaced},
        {"a space only far back: broken at the limit", "<p>a " + unspaced + "</p>", "a " + unspaced},
        {"characters beyond the BMP: no pair is split", "<p>" + pairs + "</p>", pairs},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<ViewDocument> document = Built(row.html);
        EXPECT_GT(document->blockCount(), 1);
        EXPECT_LE(LongestBlock(*document), ViewDocument::MaxBlockLength);
        const QString joined = JoinedText(document->firstBlock());
        // Compared inside EXPECT_TRUE so that a failure prints the size and the last 12
        // characters, not two huge texts.
        EXPECT_TRUE(joined == row.text) << "text of " << joined.size() << " characters, ending in \""
                                        << joined.right(12).toStdString() << "\"";
        // back() must not be called on an empty string, so empty blocks are passed over.
        for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
            if (!block.text().isEmpty()) {
                EXPECT_FALSE(block.text().back().isHighSurrogate()) << block.blockNumber();
            }
    }
}

TEST(ViewDocumentTest, PiecesOfABrokenParagraphKeepItsLinkAndItsListItem)
{
    const std::unique_ptr<ViewDocument> linked =
        Built("<dl><dt><a href=\"https://example.org/\">" + Words(3000) + "</a></dl>");
    // Without a split, the loop below would prove nothing about later pieces.
    ASSERT_GT(linked->blockCount(), 3);
    for (QTextBlock block = linked->firstBlock(); block.isValid(); block = block.next()) {
        QTextCursor inside(block);
        // charFormat() describes the character before the cursor, so one step in makes it the
        // block's own first character. In an empty block the step would leave the block, which is
        // why those are not checked.
        inside.movePosition(QTextCursor::NextCharacter);
        if (!block.text().isEmpty()) {
            EXPECT_EQ(inside.charFormat().anchorHref(), QStringLiteral("https://example.org/"));
        }
    }

    const std::unique_ptr<ViewDocument> listed = Built("<ul><li>" + Words(3000) + "</li><li>next</li></ul>");
    ASSERT_GT(listed->blockCount(), 3);
    const QTextList* list = listed->firstBlock().textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2) << "the long item is still one item";
    // The item after the split one must belong to the same list object, not to a new list begun
    // after the pieces.
    EXPECT_EQ(listed->lastBlock().textList(), list);
}

TEST(ViewDocumentTest, NormalParagraphsAreLeftAsTheyAre)
{
    // Words(100) is 692 characters: 9 words of 6, 90 of 7 and one of 8, each with its space. The
    // test relies on that staying within MaxBlockLength.
    const QString html = "<p>" + Words(100) + "</p><p>second</p>";
    QTextDocument plain;
    plain.setHtml(html);
    const std::unique_ptr<ViewDocument> document = Built(html);
    EXPECT_EQ(document->blockCount(), plain.blockCount());
    EXPECT_EQ(document->toPlainText(), plain.toPlainText());
}

} // namespace
