#include "ViewLoader.h"

#include "Conversion.h"
#include "LineList.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTextDocument>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

QByteArray Paragraphs(int count, const QString& word)
{
    QString html;
    for (int i = 1; i <= count; ++i)
        html += QStringLiteral("<p>%1 %2</p>\n").arg(word).arg(i);
    return html.toUtf8();
}

ViewSource Source(QByteArray html)
{
    return {std::move(html), {}};
}

constexpr int Long = ViewLoader::BackgroundLoadLines + 1;

TEST(ViewLoaderTest, ShortTextIsWholeAtOnce)
{
    ViewLoader loader;
    const std::unique_ptr<ViewDocument> shown = loader.load(Source(Paragraphs(3, "p")));
    EXPECT_FALSE(loader.isBuilding());
    EXPECT_EQ(shown->toPlainText().trimmed(), QStringLiteral("p 1\np 2\np 3"));
    EXPECT_EQ(loader.takeBuilt(), nullptr);
}

TEST(ViewLoaderTest, LongTextIsBuiltInTheBackground)
{
    ViewLoader loader;
    QSignalSpy built(&loader, &ViewLoader::built);
    const std::unique_ptr<ViewDocument> preview = loader.load(Source(Paragraphs(Long, "p")));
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
    loader.load(Source(Paragraphs(Long, "first")));
    loader.load(Source(Paragraphs(Long, "second")));
    loader.load(Source(Paragraphs(Long, "third")));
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
    loader.load(Source(Paragraphs(Long, "long")));
    loader.load(Source(Paragraphs(1, "short")));
    EXPECT_FALSE(loader.isBuilding());
    EXPECT_EQ(loader.takeBuilt(), nullptr);
    ASSERT_TRUE(dropped.count() == 1 || dropped.wait(10000));
}

// Ending the loader mid-build waits for the worker and drops what it built: no signal, and no queued
// call on the loader gone, is delivered afterwards (under ASan such a call would be a use after free),
// and the quick view already handed over stays whole.
TEST(ViewLoaderTest, EndsWhileABuildRuns)
{
    QObject receiver;
    QStringList heard;
    auto loader = std::make_unique<ViewLoader>();
    QObject::connect(loader.get(), &ViewLoader::built, &receiver, [&] { heard << "built"; });
    QObject::connect(loader.get(), &ViewLoader::dropped, &receiver, [&] { heard << "dropped"; });
    QObject::connect(loader.get(), &ViewLoader::failed, &receiver, [&] { heard << "failed"; });
    const std::unique_ptr<ViewDocument> preview = loader->load(Source(Paragraphs(4 * Long, "p")));
    ASSERT_TRUE(loader->isBuilding());

    loader.reset();
    // The worker has been joined: whatever it queued is posted already, and is delivered (or dropped) now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    EXPECT_EQ(heard, QStringList()) << heard.join(", ").toStdString();
    EXPECT_EQ(preview->blockCount(), ViewLoader::PreviewLines);
    EXPECT_EQ(preview->thread(), QThread::currentThread());
}

// Whatever the text's shape, what is parsed and laid out while the window waits is small.
TEST(ViewLoaderTest, QuickViewIsSmallWhateverTheShape)
{
    const QByteArray bookmark = "<DT><A HREF=\"https://example.org/\">Bookmark</A>";
    const struct {
        const char* name;
        QByteArray html;
    } rows[] = {
        {"everything on one line", bookmark.repeated(20000)},
        {"one huge title",
         "<DT><A HREF=\"https://example.org/\">" + QByteArray("word ").repeated(200000) + "</A>"},
        {"many separators", QByteArray("<HR>").repeated(200000)},
        {"many lines", (bookmark + '\n').repeated(ViewLoader::BackgroundLoadLines + 1)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ViewLoader loader;
        const std::unique_ptr<ViewDocument> preview = loader.load(Source(row.html));
        EXPECT_TRUE(loader.isBuilding());
        EXPECT_LE(preview->characterCount(), ViewLoader::PreviewBytes);
        EXPECT_GT(preview->characterCount(), 1);
        const std::unique_ptr<ViewDocument> whole = loader.takeBuilt();
        ASSERT_NE(whole, nullptr);
        EXPECT_GT(whole->characterCount(), preview->characterCount());
    }
}

TEST(ViewLoaderTest, QuickViewNeverEndsInPartOfACharacter)
{
    // Three-byte characters, so that the byte limit falls inside one.
    const QByteArray html = QString(ViewLoader::PreviewBytes, QChar(0x20AC)).toUtf8();
    const QByteArray preview = ViewLoader::previewOf(html);
    EXPECT_LE(preview.size(), ViewLoader::PreviewBytes);
    EXPECT_GT(preview.size(), ViewLoader::PreviewBytes - 3);
    EXPECT_TRUE(html.startsWith(preview));
    EXPECT_EQ(preview.size() % 3, 0);
}

// Freeing a document of millions of paragraphs takes seconds; the window must not be the one
// that waits.
TEST(ViewLoaderTest, DocumentsGivenUpAreDeletedOnTheWorker)
{
    ViewLoader loader;
    auto given = std::make_unique<QTextDocument>();
    // Written on the worker, read here.
    std::atomic<QThread*> deletedIn = nullptr;
    // With no receiver, the call is made in the thread that deletes.
    QObject::connect(given.get(), &QObject::destroyed, [&] { deletedIn = QThread::currentThread(); });
    loader.dispose(std::move(given));
    ASSERT_TRUE(QTest::qWaitFor([&] { return deletedIn != nullptr; }, 10000));
    EXPECT_NE(deletedIn, loader.thread());
}

TEST(ViewLoaderTest, JoinsLinesEachEndedByALineBreak)
{
    LineList lines;
    lines.add("<p>caf\xC3\xA9");
    lines.add("");
    lines.add("end</p>");
    EXPECT_EQ(QString::fromUtf8(ViewLoader::htmlOfLines(lines)), QStringLiteral("<p>caf\u00e9\n\nend</p>\n"));
    EXPECT_EQ(ViewLoader::htmlOfLines(LineList()), QByteArray());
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
        lines.add(ConvertBookmarkLine(line, UrlStyle::Dash, false));
    ViewLoader loader;
    const std::unique_ptr<ViewDocument> shown = loader.load(Source(ViewLoader::htmlOfLines(lines)));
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
