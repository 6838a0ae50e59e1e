#include "ViewLoader.h"

#include "Conversion.h"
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

// The view shows the converted file as a browser would: the file's text in its charset, one bad
// byte spoiling only itself, and every URL in its title as its link holds it.
TEST(ViewLoaderTest, ShowsConvertedTitlesWithTheirUrlsAsWritten)
{
    const char* const file[] = {
        R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">)",
        "<DL><p>",
        "<DT><A HREF=\"http://a/\">caf\xC3\xA9</A>",
        "<DT><A HREF=\"http://b/\">bad\xFF</A>",
        R"(<DT><A HREF="http://x.example/?q=<svg/onload='alert(1)'">s</A>)",
        R"(<DT><A HREF="http://x/?a=1&currency=USD&copy=2">p</A>)",
        "</DL>",
    };
    LineList lines;
    for (const char* line : file)
        lines.add(ConvertBookmarkLine(line, 0, false));
    ViewLoader loader;
    const std::unique_ptr<ViewDocument> shown =
        loader.load(ViewLoader::htmlOfLines(lines), static_cast<qsizetype>(lines.size()), {});
    QStringList shownLines = shown->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : shownLines)
        line = line.trimmed();
    const QString expected[] = {
        QStringLiteral("caf\u00e9 - http://a/"),
        QStringLiteral("bad\ufffd - http://b/"),
        QStringLiteral("s - http://x.example/?q=<svg/onload='alert(1)'"),
        QStringLiteral("p - http://x/?a=1&currency=USD&copy=2"),
    };
    for (const QString& line : expected)
        EXPECT_TRUE(shownLines.contains(line)) << line.toStdString() << " not in\n"
                                               << shown->toPlainText().toStdString();
}

} // namespace
