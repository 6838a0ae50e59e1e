#include "ViewLoader.h"

#include "LineList.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString Paragraphs(int count, const QString& word)
{
    QString html;
    for (int i = 1; i <= count; ++i)
        html += QStringLiteral("<p>%1 %2</p>\n").arg(word).arg(i);
    return html;
}

constexpr int Long = ViewLoader::BackgroundLoadLines + 1;

TEST(ViewLoaderTest, ShortTextIsWholeAtOnce)
{
    ViewLoader loader;
    const std::unique_ptr<ViewDocument> shown = loader.load(Paragraphs(3, "p"), 3, {});
    EXPECT_FALSE(loader.isBuilding());
    EXPECT_EQ(shown->toPlainText().trimmed(), QStringLiteral("p 1\np 2\np 3"));
    EXPECT_EQ(loader.takeBuilt(), nullptr);
}

TEST(ViewLoaderTest, LongTextIsBuiltInTheBackground)
{
    ViewLoader loader;
    QSignalSpy built(&loader, &ViewLoader::built);
    const std::unique_ptr<ViewDocument> preview = loader.load(Paragraphs(Long, "p"), Long, {});
    EXPECT_EQ(preview->blockCount(), ViewLoader::PreviewLines);
    ASSERT_TRUE(built.wait(10000));
    const std::unique_ptr<ViewDocument> whole = loader.takeBuilt();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->blockCount(), Long);
    EXPECT_EQ(whole->thread(), loader.thread());
    EXPECT_FALSE(loader.isBuilding());
}

TEST(ViewLoaderTest, OnlyTheLatestBuildIsHandedOver)
{
    ViewLoader loader;
    QSignalSpy built(&loader, &ViewLoader::built);
    QSignalSpy dropped(&loader, &ViewLoader::dropped);
    loader.load(Paragraphs(Long, "first"), Long, {});
    loader.load(Paragraphs(Long, "second"), Long, {});
    loader.load(Paragraphs(Long, "third"), Long, {});
    const std::unique_ptr<ViewDocument> whole = loader.takeBuilt();
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->toPlainText().startsWith(QStringLiteral("third 1\n")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dropped.count() == 2; }, 10000)) << dropped.count();
    QCoreApplication::processEvents();
    EXPECT_EQ(built.count(), 0) << "taken already, so nothing is left to announce";
}

TEST(ViewLoaderTest, AShortTextDropsALongerBuild)
{
    ViewLoader loader;
    QSignalSpy dropped(&loader, &ViewLoader::dropped);
    loader.load(Paragraphs(Long, "long"), Long, {});
    loader.load(Paragraphs(1, "short"), 1, {});
    EXPECT_FALSE(loader.isBuilding());
    EXPECT_EQ(loader.takeBuilt(), nullptr);
    ASSERT_TRUE(dropped.count() == 1 || dropped.wait(10000));
}

TEST(ViewLoaderTest, EndsWhileABuildRuns)
{
    auto loader = std::make_unique<ViewLoader>();
    loader->load(Paragraphs(4 * Long, "p"), 4 * Long, {});
    loader.reset(); // must neither hang nor leak the document being built
}

TEST(ViewLoaderTest, JoinsLinesEachEndedByALineBreak)
{
    LineList lines;
    lines.add("<p>caf\xC3\xA9");
    lines.add("");
    lines.add("end</p>");
    EXPECT_EQ(ViewLoader::htmlOfLines(lines), QStringLiteral("<p>caf\u00e9\n\nend</p>\n"));
    EXPECT_EQ(ViewLoader::htmlOfLines(LineList()), QString());
}

} // namespace
