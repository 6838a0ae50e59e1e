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

TEST(LayoutPacerTest, LaysTheWholeDocumentOutAndTheViewScrollsToItsEnd)
{
    QTextBrowser view;
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* document = new QTextDocument(&view);
    document->setHtml(Rules(20000));
    view.setDocument(document);
    LayoutPacer pacer;
    QSignalSpy sizes(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged);
    pacer.pace(document);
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
    pacer.pace(document);
    view.setDocument(nullptr);
    delete document;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pacer.isPacing(); }, 10000));
}

} // namespace
