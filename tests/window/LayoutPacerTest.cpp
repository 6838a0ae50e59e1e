#include "LayoutPacer.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

bool LaidOut(const QTextBlock& block)
{
    return block.layout() && block.layout()->lineCount() > 0;
}

// Millions of short paragraphs are what Qt's own steps handle worst; far fewer show the same.
QString Rules(int count)
{
    return QStringLiteral("<p>top</p>") + QStringLiteral("<hr>").repeated(count) +
           QStringLiteral("<p>end</p>");
}

// Shows view, at the size the tests use, with a document of count rules, which it returns.
QTextDocument* ShowRules(QTextBrowser& view, int count)
{
    view.resize(400, 300);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return nullptr;
    auto* document = new QTextDocument(&view);
    document->setHtml(Rules(count));
    view.setDocument(document);
    return document;
}

TEST(LayoutPacerTest, LaysTheWholeDocumentOutAndTheViewScrollsToItsEnd)
{
    QTextBrowser view;
    QTextDocument* document = ShowRules(view, 20000);
    ASSERT_NE(document, nullptr) << "the view was never shown";
    LayoutPacer pacer;
    QSignalSpy sizes(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged);
    pacer.pace(&view);
    EXPECT_TRUE(pacer.isPacing());
    EXPECT_FALSE(LaidOut(document->lastBlock()));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !pacer.isPacing(); }, 60000));
    EXPECT_TRUE(LaidOut(document->lastBlock()));
    EXPECT_GE(sizes.count(), 1) << "the view hears of the layout's size";
    // The layout's own reports, held back meanwhile, come once it is done.
    QTest::qWait(50);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    const QRectF last = document->documentLayout()->blockBoundingRect(document->lastBlock());
    EXPECT_GE(view.verticalScrollBar()->value() + view.viewport()->height(), int(last.top()));
}

// The view deletes the documents it no longer shows; pacing one of them then just ends.
TEST(LayoutPacerTest, ADocumentDeletedWhilePacedEndsThePacing)
{
    QTextBrowser view;
    view.resize(400, 300);
    auto* document = new QTextDocument(&view);
    document->setHtml(Rules(20000));
    view.setDocument(document);
    LayoutPacer pacer;
    pacer.pace(&view);
    view.setDocument(nullptr);
    delete document;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pacer.isPacing(); }, 10000));
}

// Past about 21 million pixels or characters laid out, Qt's own estimate of the height overflows
// and gives the scroll bar a range of nothing; the bar then went, the view grew wider, and the
// layout was thrown away and begun again, over and over. Such a range is set here by hand.
TEST(LayoutPacerTest, TheScrollBarStaysWhileTheDocumentIsLaidOut)
{
    QTextBrowser view;
    QTextDocument* document = ShowRules(view, 100000);
    ASSERT_NE(document, nullptr) << "the view was never shown";
    LayoutPacer pacer;
    pacer.pace(&view);
    ASSERT_TRUE(view.verticalScrollBar()->isVisible());
    const int width = view.viewport()->width();
    const QTextBlock quarter = document->findBlockByNumber(document->blockCount() / 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LaidOut(quarter); }, 60000));
    ASSERT_TRUE(pacer.isPacing());

    view.verticalScrollBar()->setRange(0, 0);
    QCoreApplication::sendPostedEvents(); // the view hides or shows its scroll bars in a queued call
    EXPECT_TRUE(view.verticalScrollBar()->isVisible());
    EXPECT_EQ(view.viewport()->width(), width);
    EXPECT_TRUE(LaidOut(quarter)) << "the layout was thrown away";

    ASSERT_TRUE(QTest::qWaitFor([&] { return !pacer.isPacing(); }, 60000));
    EXPECT_TRUE(LaidOut(document->lastBlock()));
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded) << "the view's own again";
}

// A new width lays the document out again from its top; the pacer starts there again too, so that
// no single call has to lay out everything up to where it was.
TEST(LayoutPacerTest, AfterANewWidthThePacerGoesOnFromTheTop)
{
    QTextBrowser view;
    QTextDocument* document = ShowRules(view, 200000);
    ASSERT_NE(document, nullptr) << "the view was never shown";
    LayoutPacer pacer;
    pacer.pace(&view);
    const QTextBlock middle = document->findBlockByNumber(document->blockCount() / 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LaidOut(middle); }, 60000));
    ASSERT_TRUE(pacer.isPacing());

    view.resize(300, 300);
    ASSERT_FALSE(LaidOut(middle)) << "the new width lays the document out again";
    QTest::qWait(LayoutPacer::SliceMs);
    EXPECT_FALSE(LaidOut(middle)) << "a slice went straight back to where it was";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pacer.isPacing(); }, 60000));
    EXPECT_TRUE(LaidOut(document->lastBlock()));
}

} // namespace
