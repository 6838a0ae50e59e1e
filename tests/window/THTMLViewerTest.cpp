/*
 * Checks an HTML viewer widget by loading text from files or line lists, sending it mouse, key and
 * focus events, and comparing its document, scroll bar and child widgets with what is expected.
 * The fixtures build on one another: the base one shows a fresh viewer for the test, and the later
 * ones add long input that is built in the background or split into parts. Background tests put a
 * signal spy in place before loading, check the quick view before the event loop runs, and then
 * wait for the completion signal. The link opener is shared by the whole class, so the test that
 * replaces it also resets it.
 */
#include "THTMLViewer.h"
#include "PlainText.h"
#include "PlatformError.h"
#include "ViewLoader.h"

#include "LineList.h"
#include "SampleBookmarks.h"
#include "SeamTest.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <sys/stat.h>

namespace {

// Encodes a plain red square in memory, so that one test can both write it beside a page and embed
// the same bytes in a data URL.
QByteArray RedPng()
{
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    return bytes;
}

// Counts pixels that are nearly pure red, leaving some room for blending: (255, 0, 0) counts,
// while white (255, 255, 255) fails on green and blue.
int RedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison is a bool, so it adds 1 for a match and 0 otherwise.
            count += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    return count;
}

LineList Lines(int count, const std::string& prefix = "line")
{
    LineList lines;
    for (int i = 1; i <= count; ++i)
        lines.add(bookmarkLine("http://example.org/" + std::to_string(i), prefix + " " + std::to_string(i)));
    return lines;
}

class ViewerTest : public SeamTest
{
protected:
    // The base set-up runs first. Waiting for exposure matters because the tests depend on real
    // geometry, mouse events and grabbed pixels; if the wait fails, Google Test skips the test
    // body.
    void SetUp() override
    {
        SeamTest::SetUp();
        viewer.resize(500, 300);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    }

    // Reads the document that is shown at this moment, so during a background load it gives the
    // quick view and not the whole text.
    QString Text() { return viewer.document()->toPlainText(); }
    // Lines of the shown text; a bookmark line keeps a space at its end.
    QStringList TextLines() { return Text().trimmed().split(u'\n'); }

    // Clicks the first place in the view showing this text.
    void ClickOn(const QString& text)
    {
        // The search runs from the start of the document and gives a null cursor if nothing
        // matches. The assertion then leaves this helper, not the test that called it.
        const QTextCursor found = viewer.document()->find(text);
        ASSERT_FALSE(found.isNull()) << text.toStdString() << " in " << Text().left(200).toStdString();
        QTextCursor middle(found);
        // One character into the match puts the click inside the link's text instead of on its
        // edge. Moving the position also drops the selection, leaving a plain insertion point.
        middle.setPosition(found.selectionStart() + 1);
        viewer.ensureCursorVisible();
        // The rectangle is in viewport coordinates, which is why the click below goes to the
        // viewport and not to the viewer itself.
        const QPoint at = viewer.cursorRect(middle).center();
        QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, at);
    }

    // A value member, so Google Test's new fixture object for each test brings a new viewer with
    // no document or settings left over.
    THTMLViewer viewer;
};

// A good page is loaded first, so that its unchanged text after each failure shows that a failed
// load leaves the old document alone.
TEST_F(ViewerTest, LoadsOnlyOrdinaryFiles)
{
    writeTestFile(dir.filePath("shown.htm"), "<p>kept text</p>");
    viewer.LoadFromFile(dir.filePath("shown.htm"));
    ASSERT_EQ(Text(), QStringLiteral("kept text"));

    // This file exists for the "path through a file" row, where it stands in the place of a
    // folder.
    writeTestFile(dir.filePath("plain.htm"), "x");
    // Opening a FIFO for reading normally blocks until a writer appears, so a load that tried it
    // would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.htm")).constData(), 0600), 0);
    struct Row {
        const char* what;
        QString name;
    };
    // The error must quote the name just as it was given. For the last row that includes "#top",
    // although the anchor is no part of the path on disk.
    const Row rows[] = {
        {"missing file", dir.filePath("missing.htm")},
        {"folder", dir.path()},
        {"FIFO, which would never end", dir.filePath("pipe.htm")},
        {"device", QStringLiteral("/dev/zero")},
        {"path through a file", dir.filePath("plain.htm/inner.htm")},
        {"missing file with an anchor", dir.filePath("missing.htm#top")},
    };
    for (const Row& row : rows) {
        try {
            viewer.LoadFromFile(row.name);
            // Records the failure without leaving the loop, so the remaining rows are still tried.
            ADD_FAILURE() << row.what << ": no error";
        } catch (const PlatformError& error) {
            EXPECT_EQ(QString::fromStdString(error.what()), "Can't locate file: " + row.name) << row.what;
        }
        EXPECT_EQ(Text(), QStringLiteral("kept text")) << row.what;
        // An override cursor set during the load must also be taken off when the load ends in an
        // exception.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << row.what;
    }
}

// An empty name is not treated like a missing file: the load returns without an exception, and the
// page shown before stays.
TEST_F(ViewerTest, EmptyNameIsIgnored)
{
    writeTestFile(dir.filePath("shown.htm"), "<p>kept text</p>");
    viewer.LoadFromFile(dir.filePath("shown.htm"));
    viewer.LoadFromFile(QString());
    EXPECT_EQ(Text(), QStringLiteral("kept text"));
}

TEST_F(ViewerTest, AnchorPartOfTheNameScrolls)
{
    // Two hundred filler paragraphs are far taller than the 300-pixel window, so the scroll bar
    // has a range and the anchor at the end is out of sight at first.
    QByteArray html = "<p>top</p>";
    for (int i = 0; i < 200; ++i)
        html += "<p>filler " + QByteArray::number(i) + "</p>";
    html += "<p><a name=\"end\">the end</a></p>";
    const QString file = writeTestFile(dir.filePath("long.htm"), html);

    viewer.LoadFromFile(file);
    EXPECT_EQ(viewer.verticalScrollBar()->value(), 0);
    // The same file with "#end" added must still be found, so the anchor has to be split off
    // before the file is opened.
    viewer.LoadFromFile(file + "#end");
    EXPECT_GT(viewer.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(Text().endsWith(QStringLiteral("the end")));
}

TEST_F(ViewerTest, ShowsTextInItsRealEncoding)
{
    struct Row {
        const char* what;
        QByteArray bytes;
        QString text;
    };
    // The second row is not valid UTF-8, since E9 is followed by a space, so it must be read as
    // Windows-1252, where 96 is an en dash. The third declares Latin-1, but browsers read that
    // label as Windows-1252 too, which turns 93 and 94 into curly quotes.
    const Row rows[] = {
        {"UTF-8 export", "<p>Caf\xC3\xA9 \xE2\x80\x93 na\xC3\xAFve</p>",
         QStringLiteral("Caf\u00e9 \u2013 na\u00efve")},
        {"old Windows export", "<p>Caf\xE9 \x96 na\xEFve</p>", QStringLiteral("Caf\u00e9 \u2013 na\u00efve")},
        {"declared Latin-1 export", "<meta charset=iso-8859-1><p>\x93quoted\x94</p>",
         QStringLiteral("\u201cquoted\u201d")},
    };
    for (const Row& row : rows) {
        viewer.LoadFromFile(writeTestFile(dir.filePath("enc.htm"), row.bytes));
        EXPECT_EQ(Text(), row.text) << row.what << " (file)";

        LineList lines;
        // The same raw bytes go in as a line, so both ways of loading must reach the same decision
        // on the encoding. The result is trimmed because a line may bring white space at its end.
        lines.add(row.bytes.toStdString());
        viewer.LoadStrings(lines);
        EXPECT_EQ(Text().trimmed(), row.text) << row.what << " (converted lines)";
    }
}

TEST_F(ViewerTest, EveryLineEndsInALineBreakWhateverItsLength)
{
    // A line of exactly 255 characters once ran into the next one.
    LineList lines;
    // The length is made up of 3 characters for the tag, 248 letters and 4 for "word", which gives
    // 255. The assertion below guards this sum against later edits.
    lines.add("<p>" + std::string(248, 'a') + "word");
    lines.add("next</p>");
    ASSERT_EQ(lines[0].size(), 255u);
    viewer.LoadStrings(lines);
    // Inside a paragraph a line break shows as one space. Without the break the text would end in
    // "awordnext".
    EXPECT_TRUE(Text().trimmed().endsWith(QStringLiteral("aword next"))) << Text().right(20).toStdString();
}

TEST_F(ViewerTest, NeverReadsAnImage)
{
    const QByteArray red = RedPng();
    // The picture really lies beside the page, so the relative names in it would resolve if the
    // viewer tried to read them.
    writeTestFile(dir.filePath("red.png"), red);
    const QString dataUrl = "data:image/png;base64," + QString::fromLatin1(red.toBase64());
    // The page names the picture as a body background, in a style, as a file image, as embedded
    // data and as a table background, since each could be loaded by a different route.
    const QString file = writeTestFile(
        dir.filePath("images.htm"), ("<body background=\"red.png\" style=\"background-image: url(red.png)\">"
                                     "<p>file <img src=\"red.png\" width=64 height=64></p>"
                                     "<p>data <img src=\"" +
                                     dataUrl +
                                     "\"></p>"
                                     "<table background=\"red.png\"><tr><td>cell</td></tr></table></body>")
                                        .toUtf8());

    viewer.LoadFromFile(file);
    const QImage shown = viewer.grab().toImage();
    EXPECT_EQ(RedPixels(shown), 0);
    // Asking the document for the picture by name must give the placeholder, which shows that the
    // request was answered without the file and not merely left undrawn.
    const QVariant image = viewer.document()->resource(QTextDocument::ImageResource, QUrl("red.png"));
    EXPECT_EQ(image.value<QImage>(), ViewDocument::placeholderImage());
}

TEST_F(ViewerTest, FollowsLinksByItsOwnRules)
{
    std::vector<QUrl> handedOut;
    // The opener is static and this lambda holds a reference to a local vector, so it must be
    // reset before the test returns. A failed assertion inside ClickOn leaves that helper alone,
    // so the reset at the end is still reached.
    THTMLViewer::setExternalLinkOpener([&](const QUrl& link) { handedOut.push_back(link); });
    // Both local targets exist, so the text file is refused for its kind, unlike "missing.htm",
    // which is refused because it is not there.
    writeTestFile(dir.filePath("other.htm"), "<p>other page</p>");
    writeTestFile(dir.filePath("notes.txt"), "plain notes");
    QByteArray html;
    const char* targets[] = {"http://example.org/",
                             "https://example.org/s",
                             "ftp://example.org/f",
                             "mailto:someone@example.org",
                             "javascript:alert(1)",
                             "place:sort=8",
                             "data:text/plain,x",
                             "missing.htm",
                             "notes.txt",
                             "#bottom",
                             "other.htm"};
    for (const char* target : targets)
        html += QByteArray("<p><a href=\"") + target + "\">go " + target + "</a></p>";
    // The filler makes the page taller than the view; without it, the jump to "#bottom" would have
    // nothing to scroll.
    for (int i = 0; i < 60; ++i)
        html += "<p>filler</p>";
    html += "<p><a name=\"bottom\">bottom</a></p>";
    const QString page = writeTestFile(dir.filePath("links.htm"), html);

    QStringList asked;
    QObject::connect(&viewer, &THTMLViewer::fileLinkClicked, [&](const QString& file) { asked << file; });
    struct Row {
        const char* what;
        QString target;
        bool handedOut;
        QString asked; // the local file the view asks to have shown; the view itself keeps the page
        bool scrolls;
    };
    const Row rows[] = {
        {"http goes to the browser", "http://example.org/", true, {}, false},
        {"https goes to the browser", "https://example.org/s", true, {}, false},
        {"ftp goes to the browser", "ftp://example.org/f", true, {}, false},
        {"mailto goes to the mail program", "mailto:someone@example.org", true, {}, false},
        {"javascript does nothing", "javascript:alert(1)", false, {}, false},
        {"place does nothing", "place:sort=8", false, {}, false},
        {"data does nothing", "data:text/plain,x", false, {}, false},
        {"missing local file does nothing", "missing.htm", false, {}, false},
        {"local file that is no HTML does nothing", "notes.txt", false, {}, false},
        {"anchor scrolls", "#bottom", false, {}, true},
        {"local HTML file is asked for", "other.htm", false, dir.filePath("other.htm"), false},
    };
    for (const Row& row : rows) {
        // Loading the page again and scrolling to the top undoes what the row before did, so each
        // row's result comes from its own click.
        viewer.LoadFromFile(page);
        viewer.verticalScrollBar()->setValue(0);
        handedOut.clear();
        asked.clear();
        ClickOn("go " + row.target);
        EXPECT_EQ(!handedOut.empty(), row.handedOut) << row.what;
        // The guard keeps front() from being called on an empty vector, which is undefined, when
        // the expectation above has already failed.
        if (row.handedOut && !handedOut.empty()) {
            EXPECT_EQ(handedOut.front(), QUrl(row.target)) << row.what;
        }
        EXPECT_EQ(asked, row.asked.isEmpty() ? QStringList() : QStringList(row.asked)) << row.what;
        // The page's own text must remain even for the local HTML link: the viewer reports the
        // file by signal and leaves the loading to the receiver.
        EXPECT_TRUE(Text().contains(QStringLiteral("go http"))) << row.what;
        EXPECT_EQ(viewer.verticalScrollBar()->value() > 0, row.scrolls) << row.what;
        // Links that lead nowhere are ignored silently, without a message box.
        EXPECT_EQ(MessageBox::shownCount(), 0) << row.what;
    }
    THTMLViewer::setExternalLinkOpener(nullptr);
}

TEST_F(ViewerTest, HasTheDesignSettings)
{
    LineList lines;
    lines.add("<p>body text</p><pre>fixed text</pre>");
    viewer.LoadStrings(lines);
    EXPECT_FALSE(viewer.ViewImages());
    EXPECT_EQ(viewer.HistoryMaxCount(), 0);
    EXPECT_EQ(viewer.document()->defaultFont().family(), QStringLiteral("Times New Roman"));
    const QTextCursor pre = viewer.document()->find(QStringLiteral("fixed"));
    ASSERT_FALSE(pre.isNull());
    // The format holds a list of font families, so the test asks whether the fixed font is in it
    // and not whether it is the sole entry.
    EXPECT_TRUE(pre.charFormat().fontFamilies().toStringList().contains(QStringLiteral("Courier New")));
    EXPECT_EQ(viewer.viewport()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_TRUE(viewer.textInteractionFlags() & Qt::TextSelectableByMouse);
    // Turning selection off must clear just the mouse selection flag; links have to stay
    // clickable, as the last check shows.
    viewer.SetNoSelect(true);
    EXPECT_FALSE(viewer.textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(viewer.textInteractionFlags() & Qt::LinksAccessibleByMouse);
}

TEST_F(ViewerTest, PointsWithAHandOnlyOverLinks)
{
    LineList lines;
    lines.add("<p>plain words</p><p><a href=\"http://example.org/\">a link</a></p>");
    viewer.LoadStrings(lines);
    struct Row {
        const char* what;
        QString over;
        Qt::CursorShape shape;
    };
    const Row rows[] = {
        {"over a link", QStringLiteral("a link"), Qt::PointingHandCursor},
        {"over text", QStringLiteral("plain words"), Qt::IBeamCursor},
    };
    // The link comes first, so the second row also shows that the cursor changes back from the
    // hand to the beam.
    for (const Row& row : rows) {
        const QTextCursor found = viewer.document()->find(row.over);
        ASSERT_FALSE(found.isNull()) << row.what;
        QTextCursor middle(found);
        middle.setPosition(found.selectionStart() + 2);
        QTest::mouseMove(viewer.viewport(), viewer.cursorRect(middle).center());
        // The shape changes when the move event is handled, so it is polled for up to a second
        // instead of being read at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.viewport()->cursor().shape() == row.shape; }, 1000))
            << row.what;
    }
}

TEST_F(ViewerTest, KeepsNoHistory)
{
    writeTestFile(dir.filePath("a.htm"), "<p>a <a href=\"b.htm\">to b</a></p>");
    writeTestFile(dir.filePath("b.htm"), "<p>b</p>");
    // Loaded before the signal is connected. The connection then runs in the same thread as part
    // of the click, so the new page is already there when the text is checked.
    viewer.LoadFromFile(dir.filePath("a.htm"));
    // As the window shows a linked file.
    QObject::connect(&viewer, &THTMLViewer::fileLinkClicked, &viewer, &THTMLViewer::LoadFromFile);
    ClickOn(QStringLiteral("to b"));
    ASSERT_EQ(Text(), QStringLiteral("b"));
    EXPECT_FALSE(viewer.isBackwardAvailable());
}

TEST_F(ViewerTest, FrameIsDarkOnlyWhileFocused)
{
    QWidget other;
    viewer.setParent(&other);
    other.resize(600, 400);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QApplication::setActiveWindow(&other);
    // Samples the leftmost pixel at half height, for example (0, 150) in a viewer 300 pixels high,
    // which lies on the frame and away from the text.
    auto frameColour = [&] { return viewer.grab().toImage().pixelColor(0, viewer.height() / 2); };

    viewer.setFocus();
    // Focus may arrive through the event loop, so the colour is read after the viewer reports it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.hasFocus(); }));
    EXPECT_EQ(frameColour().rgb(), viewer.palette().color(QPalette::Shadow).rgb());
    viewer.clearFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.hasFocus(); }));
    EXPECT_EQ(frameColour().rgb(), viewer.palette().color(QPalette::Window).rgb());
    // The viewer must leave its parent before "other" is destroyed. A QWidget deletes its
    // children, and this one is a member of the fixture, so it would be destroyed twice.
    viewer.setParent(nullptr);
}

// Adds nothing to its base; it gives the background tests a suite name of their own, which can be
// picked with a test filter.
class BackgroundLoadTest : public ViewerTest
{
};

TEST_F(BackgroundLoadTest, ShowsTheFirstLinesAtOnceAndTheWholeDocumentLater)
{
    const LineList lines = Lines(3000);
    // Placed before the load so that no completion signal can be missed.
    QSignalSpy complete(&viewer, &THTMLViewer::DocumentComplete);
    viewer.LoadStrings(lines);
    EXPECT_TRUE(viewer.IsLoadingInBackground());
    EXPECT_EQ(TextLines().first().trimmed(), QStringLiteral("line 1"));
    EXPECT_TRUE(TextLines().contains(QStringLiteral("line 200 ")));
    EXPECT_FALSE(Text().contains(QStringLiteral("line 3000")));

    ASSERT_TRUE(complete.wait(10000));
    EXPECT_FALSE(viewer.IsLoadingInBackground());
    EXPECT_EQ(TextLines().last(), QStringLiteral("line 3000"));
}

// A busy bar sits in the view while the whole document is built, and goes when it is shown.
TEST_F(BackgroundLoadTest, ShowsABusyBarWhileTheWholeDocumentIsBuilt)
{
    auto* bar = viewer.findChild<QProgressBar*>(QStringLiteral("loadingProgress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    QSignalSpy complete(&viewer, &THTMLViewer::DocumentComplete);
    viewer.LoadStrings(Lines(3000));
    EXPECT_TRUE(bar->isVisible());
    // The bar is checked for lying wholly inside the viewport, not just for being visible.
    EXPECT_TRUE(viewer.viewport()->geometry().contains(bar->geometry()));
    ASSERT_TRUE(complete.wait(10000));
    EXPECT_FALSE(bar->isVisible());

    viewer.LoadStrings(Lines(3));
    EXPECT_FALSE(bar->isVisible()) << "a short text is whole at once";
}

// One line of a whole export, or one title of megabytes: the view shows the start at once, and the
// whole document when it is built, with no paragraph the layout would take minutes over.
TEST_F(BackgroundLoadTest, AHugeLineIsShownInShortParagraphs)
{
    // All 40,000 links go into one line without a break between them, so a quick view that counted
    // lines alone would take in the whole text.
    std::string huge = "<DL><p>";
    for (int i = 0; i < 40000; ++i)
        huge += "<A HREF=\"https://example.org/" + std::to_string(i) + "\">bookmark " + std::to_string(i) +
                "</A> ";
    LineList lines;
    lines.add(huge);
    QSignalSpy complete(&viewer, &THTMLViewer::DocumentComplete);
    viewer.LoadStrings(lines);
    EXPECT_TRUE(viewer.IsLoadingInBackground());
    EXPECT_TRUE(Text().startsWith(QStringLiteral("bookmark 0 bookmark 1 ")));
    // The quick view is limited by size here. Its shown characters stay below the byte limit
    // because the markup takes up part of those bytes.
    EXPECT_LT(viewer.document()->characterCount(), ViewLoader::PreviewBytes);

    ASSERT_TRUE(complete.wait(30000));
    EXPECT_TRUE(Text().trimmed().endsWith(QStringLiteral("bookmark 39999")));
    // QTextBlock::length() also counts the paragraph separator, so one is taken off before
    // comparing with the limit on the text itself.
    for (QTextBlock block = viewer.document()->firstBlock(); block.isValid(); block = block.next())
        ASSERT_LE(block.length() - 1, ViewDocument::MaxBlockLength) << "paragraph " << block.blockNumber();
}

// Reading and decoding a file of a hundred megabytes takes longer than a frame: only its start is
// read at once, and what printing needs, its whole text, is there all the same.
TEST_F(BackgroundLoadTest, ALongFileIsReadInTheBackground)
{
    // This local folder hides the fixture's member of the same name.
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("one-line.html"));
    QByteArray text = "<DL><p>";
    // A byte-order mark makes the decoded start shorter than the bytes read for it.
    const QByteArray byteOrderMark = "\xEF\xBB\xBF";
    for (int i = 0; i < 30000; ++i)
        text += "<DT><A HREF=\"https://example.org/" + QByteArray::number(i) + "\">caf\xC3\xA9 " +
                QByteArray::number(i) + "</A>";
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Checks that the mark's 3 bytes and the whole text were written, so a full disk is not
    // mistaken for a loading error.
    ASSERT_EQ(file.write(byteOrderMark + text), byteOrderMark.size() + text.size());
    file.close();

    QSignalSpy complete(&viewer, &THTMLViewer::DocumentComplete);
    viewer.LoadFromFile(fileName);
    EXPECT_TRUE(viewer.IsLoadingInBackground());
    EXPECT_LT(viewer.document()->characterCount(), ViewLoader::PreviewBytes);
    EXPECT_TRUE(Text().startsWith(QStringLiteral("caf\u00e9 0")));
    // The source must hold the whole text without the byte-order mark while the view still shows
    // just the start. Asking for it must not end the load either, since the completion signal is
    // awaited afterwards.
    EXPECT_EQ(viewer.Source().html, text);
    EXPECT_EQ(viewer.Source().settings.baseUrl, QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));

    ASSERT_TRUE(complete.wait(30000));
    EXPECT_TRUE(Text().trimmed().endsWith(QStringLiteral("caf\u00e9 29999")));
}

TEST_F(BackgroundLoadTest, WholeDocumentOperationsWaitForTheBuild)
{
    struct Row {
        const char* what;
        std::function<QString(THTMLViewer&)> operation;
    };
    // Each operation is called straight after the load with no wait in between, so it has to see
    // to the full build itself. The last line proves that, because the quick view does not contain
    // it.
    const Row rows[] = {
        {"full document", [](THTMLViewer& v) { return v.FullDocument().toPlainText(); }},
        {"select all",
         [](THTMLViewer& v) {
             v.SelectAll();
             return v.Selection().toPlainText();
         }},
    };
    for (const Row& row : rows) {
        viewer.LoadStrings(Lines(3000));
        const QString text = row.operation(viewer);
        EXPECT_TRUE(text.startsWith(QStringLiteral("line 1 \n"))) << row.what;
        EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("line 3000"))) << row.what;
    }
}

TEST_F(BackgroundLoadTest, ANewerLoadWinsOverAnOlderBuild)
{
    QSignalSpy complete(&viewer, &THTMLViewer::DocumentComplete);
    QSignalSpy dropped(viewer.findChild<ViewLoader*>(), &ViewLoader::dropped);
    // The older load has twice as many lines as the newer, which makes it likely that it is still
    // being built when the second one starts.
    viewer.LoadStrings(Lines(4000, "old"));
    viewer.LoadStrings(Lines(2000, "new"));
    ASSERT_TRUE(complete.wait(10000));
    // Let the older build end too: it must be dropped, not shown.
    ASSERT_TRUE(!dropped.isEmpty() || dropped.wait(10000));
    // Gives a late, wrong completion the chance to arrive before the signals are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(complete.count(), 1);
    EXPECT_EQ(TextLines().first(), QStringLiteral("new 1 "));
    EXPECT_TRUE(Text().trimmed().endsWith(QStringLiteral("new 2000")));
}

TEST_F(BackgroundLoadTest, SwapKeepsTheScrollPositionAndTheSelection)
{
    viewer.LoadStrings(Lines(3000));
    ASSERT_TRUE(viewer.IsLoadingInBackground());
    viewer.document()->documentLayout()->documentSize(); // lay out the quick view
    viewer.verticalScrollBar()->setValue(120);
    // Read back because the scroll bar limits a value to its range. The check for more than zero
    // makes sure there is a position to keep.
    const int scrolled = viewer.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    const QTextCursor selection = viewer.document()->find(QStringLiteral("line 2 "));
    ASSERT_FALSE(selection.isNull());
    viewer.setTextCursor(selection);
    // Setting the text cursor can scroll the view to make it visible, so the position is set once
    // more.
    viewer.verticalScrollBar()->setValue(scrolled);

    viewer.FinishLoading();
    EXPECT_FALSE(viewer.IsLoadingInBackground());
    EXPECT_EQ(viewer.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(viewer.textCursor().selectedText(), QStringLiteral("line 2 "));
    EXPECT_EQ(TextLines().last(), QStringLiteral("line 3000"));
}

TEST_F(BackgroundLoadTest, SelectionOperations)
{
    viewer.LoadStrings(Lines(3000));
    EXPECT_EQ(viewer.SelLength(), 0);
    viewer.SelectAll();
    // characterCount() includes the final paragraph separator, which cannot be selected, so the
    // longest selection is one shorter.
    EXPECT_EQ(viewer.SelLength(), viewer.document()->characterCount() - 1);
    viewer.SetSelLength(0);
    EXPECT_EQ(viewer.SelLength(), 0);
    viewer.SetSelLength(6);
    EXPECT_EQ(viewer.Selection().toPlainText(), QStringLiteral("line 1"));
    // A length far past the end is cut to what the document holds instead of failing.
    viewer.SetSelLength(1 << 30);
    EXPECT_EQ(viewer.SelLength(), viewer.document()->characterCount() - 1);

    // With no lines the document still has its one separator, so selecting everything gives a
    // length of 0.
    LineList none;
    viewer.LoadStrings(none);
    viewer.SelectAll();
    EXPECT_EQ(viewer.SelLength(), 0);
}

} // namespace

// Qt cannot lay out millions of rules in one document: the view shows such a text a part at a
// time, and goes from part to part with the strip under it or the keys.
class PartsTest : public ViewerTest
{
protected:
    // 100,000 rules with a numbered paragraph every 12,500: four parts or more.
    static QString WriteRules(const QTemporaryDir& dir)
    {
        QByteArray html = "<DL><p>\n";
        for (int i = 0; i < 100000; ++i) {
            // Markers fall at i = 0, 12,500 and so on up to 87,500, which gives m0 to m7. At
            // 25,000 blocks a part, m1 is about halfway through part 0 and m7 about halfway
            // through part 3.
            if (i % 12500 == 0)
                html += "<P><A NAME=\"m" + QByteArray::number(i / 12500) + "\">marker " +
                        QByteArray::number(i / 12500) + "</A></P>";
            html += "<HR>";
        }
        return writeTestFile(dir.filePath(QStringLiteral("rules.html")), html);
    }

    QString Place() { return viewer.findChild<QLabel*>(QStringLiteral("partPlace"))->text(); }
    // The strip's widgets are reached by object name, so these names are part of what the tests
    // rely on.
    QToolButton* Button(const char* name) { return viewer.findChild<QToolButton*>(QLatin1String(name)); }
    QWidget* Bar() { return viewer.findChild<QWidget*>(QStringLiteral("partsBar")); }

    // Waits for the part asked for to be shown.
    void ExpectPart(QSignalSpy& complete, int index, bool fromTop = true)
    {
        // Waits for a signal that comes after this call, so it must directly follow the request
        // for a part. A timeout leaves this helper alone.
        ASSERT_TRUE(complete.wait(30000));
        EXPECT_EQ(viewer.PartIndex(), index);
        // Indexes count from 0 and the label from 1, so index 1 of 5 parts must read "Part 2 of
        // 5". Text after that is left open.
        EXPECT_TRUE(
            Place().startsWith(QStringLiteral("Part %1 of %2").arg(index + 1).arg(viewer.PartCount())));
        EXPECT_EQ(Button("previousPart")->isEnabled(), index > 0);
        EXPECT_EQ(Button("nextPart")->isEnabled(), index + 1 < viewer.PartCount());
        // Jumps to an anchor pass false here, because they are meant to land further down the
        // part.
        if (fromTop) {
            EXPECT_EQ(viewer.verticalScrollBar()->value(), 0) << "from its top";
        }
    }
};

TEST_F(PartsTest, ALongTextIsShownAPartAtATime)
{
    QTemporaryDir dir;
    QSignalSpy complete(&viewer, &THTMLViewer::DocumentComplete);
    viewer.LoadFromFile(WriteRules(dir));
    ASSERT_TRUE(complete.wait(30000));
    const int count = viewer.PartCount();
    // Part index 3 is asked for below, so fewer than four parts would make the rest of the test
    // meaningless.
    ASSERT_GE(count, 4);
    // Gathered at once: the view makes the parts' texts of its own only when find asks for them.
    QTest::qWait(200);
    ASSERT_EQ(viewer.TextsOfParts(), nullptr);
    // Kept from before the parts' texts exist, to be compared later with the text of one whole
    // document.
    const QString early = viewer.AllText();
    EXPECT_EQ(viewer.PartIndex(), 0);
    EXPECT_TRUE(Bar()->isVisible());
    // QRect::bottom() is the last row inside the rectangle, so a strip that touches the view
    // starts one pixel further down.
    EXPECT_EQ(Bar()->geometry().top(), viewer.viewport()->geometry().bottom() + 1) << "under the view";
    viewer.clearFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.hasFocus(); }));
    EXPECT_EQ(viewer.findChild<QLabel*>(QStringLiteral("partPlace"))->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::WindowText))
        << "its words do not fade with the frame";
    EXPECT_TRUE(Text().contains(QStringLiteral("marker 0")));
    EXPECT_FALSE(Text().contains(QStringLiteral("marker 7")));
    // A part holds about 25,000 blocks; the limit leaves a little room above that.
    EXPECT_LE(viewer.document()->blockCount(), 26000);

    complete.clear();
    // The key, the button and the opposite key are tried in turn, taking the view from part 0 to
    // 1, to 2 and back to 1.
    QTest::keyClick(&viewer, Qt::Key_PageDown, Qt::ControlModifier);
    ExpectPart(complete, 1);
    Button("nextPart")->click();
    ExpectPart(complete, 2);
    QTest::keyClick(&viewer, Qt::Key_PageUp, Qt::ControlModifier);
    ExpectPart(complete, 1);

    complete.clear();
    viewer.ShowPart(3); // 25,000 blocks a part: rules 75,000 on
    ExpectPart(complete, 3);
    EXPECT_TRUE(Text().contains(QStringLiteral("marker 7")));
    EXPECT_FALSE(Text().contains(QStringLiteral("marker 5")));
    complete.clear();
    viewer.ShowPart(count - 1);
    ExpectPart(complete, count - 1);
    // Valid indexes end at count - 1, so both the key and the direct call must do nothing here,
    // not even start a build.
    QTest::keyClick(&viewer, Qt::Key_PageDown, Qt::ControlModifier);
    viewer.ShowPart(count);
    EXPECT_FALSE(viewer.IsLoadingInBackground()) << "no part after the last";

    // An anchor in another part, in the file's name or in a link, shows that part scrolled to it.
    complete.clear();
    // Marker 7 stands before rule 87,500, and 87,500 / 25,000 is 3.5, so part 3 must open scrolled
    // about halfway down.
    viewer.LoadFromFile(dir.filePath(QStringLiteral("rules.html#m7")));
    ExpectPart(complete, 3, false);
    EXPECT_GT(viewer.verticalScrollBar()->value(), 0);
    complete.clear();
    // Emitting the signal stands in for a click on a link whose target is in another part: m1 is
    // at 12,500, so the view must go from part 3 to part 0.
    emit viewer.anchorClicked(QUrl(QStringLiteral("#m1")));
    ExpectPart(complete, 0, false);
    EXPECT_GT(viewer.verticalScrollBar()->value(), 0);
    // An anchor found in no part must not start a load.
    emit viewer.anchorClicked(QUrl(QStringLiteral("#nowhere")));
    EXPECT_FALSE(viewer.IsLoadingInBackground());

    // Every part's text, as one document of the whole would give it.
    const ViewSource source = viewer.Source();
    // Builds the source as a single document without showing it, as the measure for the text
    // joined from the parts.
    const std::unique_ptr<ViewDocument> whole = ViewDocument::build(source);
    QTextCursor all(whole.get());
    all.select(QTextCursor::Document);
    EXPECT_EQ(early, PlainTextOf(all));
    QSignalSpy texts(&viewer, &THTMLViewer::PartTextsReady);
    viewer.GatherTextsOfParts();
    // The texts may be ready as soon as they are asked for, so the signal is awaited only if they
    // are not. AllText() must give the same answer with them as it did without.
    ASSERT_TRUE(viewer.TextsOfParts() || texts.wait(30000));
    EXPECT_EQ(viewer.AllText(), PlainTextOf(all));

    // A short text fits in one part, so loading it must hide the strip and let the viewport grow
    // down to the frame, or to the horizontal scroll bar if one is visible.
    viewer.LoadStrings(Lines(3));
    EXPECT_EQ(viewer.PartCount(), 1);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_EQ(viewer.viewport()->geometry().bottom(),
              viewer.contentsRect().bottom() -
                  (viewer.horizontalScrollBar()->isVisible() ? viewer.horizontalScrollBar()->height() : 0))
        << "the view takes the strip's room back";
}
