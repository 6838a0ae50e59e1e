/*
 * Sends drag and drop events to controls of the main window and checks what the user would then
 * see. Every test first puts the window in a known state through the name field, in most cases
 * with Restore Original to load that file, then drops data and looks at the field, the view's text
 * and the message boxes. Outcomes differ in three ways: the file is taken, the drag is refused
 * silently, or a critical box comes up. The effect of a drop may arrive only after the event has
 * returned, so the checks run the event loop before they read the window.
 */
#include "FeatureWindow.h"

#include "FileDrop.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <functional>

namespace {

class FileDropTest : public FeatureWindowTest
{
protected:
    // Drags the data over a control and drops it there, as Qt delivers a drop; true when the
    // control took the drag.
    bool dragAndDrop(QWidget* control, const QMimeData& data)
    {
        // The events keep just a pointer to the data, so it must outlive all three calls. A
        // temporary made in the caller's argument does, as it lives to the end of the full
        // expression. One refused event among the three is enough for false.
        const QPoint at = control->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(control, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(control, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(control, &drop);
        return enter.isAccepted() && move.isAccepted() && drop.isAccepted();
    }
    QString ViewText() { return view()->FullDocument().toPlainText(); }
};

std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

TEST_F(FileDropTest, ALocalFileDroppedAnywhereIsShownAsBrowseShowsIt)
{
    const QString first = writeFile("first.htm", "<p>first file</p>");
    const QString second = writeFile("second.htm", "<p>second file</p>");
    struct Row {
        const char* what;
        const char* control;
        QList<QUrl> urls;
    };
    // The same file goes to different kinds of control, since a drop must work wherever the
    // pointer is. The last row drops two files, and the checks in the loop expect the first for
    // every row.
    const Row rows[] = {
        {"on the view", "HTMLViewer", {QUrl::fromLocalFile(first)}},
        {"on the name field", "ED_HTMLFile", {QUrl::fromLocalFile(first)}},
        {"on a band", "Panel2", {QUrl::fromLocalFile(first)}},
        {"on a button", "BT_Convert", {QUrl::fromLocalFile(first)}},
        {"several files: the first is taken",
         "HTMLViewer",
         {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}},
    };
    for (const Row& row : rows) {
        // Going back to the second file keeps the wait below from passing on the name left by the
        // row before. The focus goes to the name field so that the later focus check proves the
        // drop moved it to the view.
        nameField()->setText(second);
        click("BT_Restore");
        nameField()->setFocus();
        QWidget* control = find<QWidget>(row.control);
        // The view is a scroll area, and drops on such a widget go to its viewport, not to the
        // widget itself.
        if (auto* view = qobject_cast<THTMLViewer*>(control))
            control = view->viewport();
        EXPECT_TRUE(dragAndDrop(control, *Urls(row.urls))) << row.what;
        EXPECT_TRUE(QTest::qWaitFor([&] { return nameField()->text() == first; })) << row.what;
        EXPECT_EQ(ViewText(), QStringLiteral("first file")) << row.what;
        EXPECT_TRUE(view()->hasFocus()) << row.what;
        EXPECT_EQ(MessageBox::shownCount(), 0) << row.what;
    }
}

TEST_F(FileDropTest, RefusedDropsChangeNothing)
{
    const QString shown = writeFile("shown.htm", "<p>shown before</p>");
    // The folder's name ends in .htm, so its ending cannot be what gets it refused.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.htm"));
    struct Row {
        const char* what;
        // A function and not the data itself, because each row is dropped on three controls and
        // every drop gets its own fresh object.
        std::function<std::unique_ptr<QMimeData>()> data;
    };
    const Row rows[] = {
        {"remote URL", [] { return Urls({QUrl("https://example.org/bookmarks.html")}); }},
        {"remote first, local second",
         [&] {
             // A local file further down the list does not rescue the drop when the first URL is
             // remote.
             return Urls({QUrl("https://example.org/a.html"), QUrl::fromLocalFile(shown)});
         }},
        {"folder", [&] { return Urls({QUrl::fromLocalFile(dir.filePath("folder.htm"))}); }},
        {"plain text",
         [&] {
             auto data = std::make_unique<QMimeData>();
             // The text is the path of an existing file, yet it is set as plain text with no URL,
             // and that is not taken as a file.
             data->setText(shown);
             return data;
         }},
    };
    for (const Row& row : rows) {
        for (const char* name : {"HTMLViewer", "ED_HTMLFile", "Panel1"}) {
            nameField()->setText(shown);
            click("BT_Restore");
            QWidget* control = find<QWidget>(name);
            if (auto* view = qobject_cast<THTMLViewer*>(control))
                control = view->viewport();
            EXPECT_FALSE(dragAndDrop(control, *row.data())) << row.what << " on " << name;
            // There is no change to wait for here, so events still queued are run first. A late
            // effect of the drop would otherwise come after the checks and go unseen.
            QCoreApplication::processEvents();
            EXPECT_EQ(nameField()->text(), shown) << row.what << " on " << name;
            EXPECT_EQ(ViewText(), QStringLiteral("shown before")) << row.what << " on " << name;
            EXPECT_EQ(MessageBox::shownCount(), 0) << row.what << " on " << name;
        }
    }
}

TEST_F(FileDropTest, AFileThatCannotBeReadGivesTheViewsError)
{
    const QString shown = writeFile("shown.htm", "<p>shown before</p>");
    // A path through a regular file as a folder stops root too.
    const QString unreadable = shown + QStringLiteral("/inner.htm");
    nameField()->setText(shown);
    click("BT_Restore");
    // The answer is queued before the drop, as the box may come up as soon as the event is
    // handled.
    MessageBox::queueAnswer(QMessageBox::Ok);
    // The drag itself is accepted: that the file cannot be opened comes out later, as an error
    // from loading it.
    EXPECT_TRUE(dragAndDrop(view()->viewport(), *Urls({QUrl::fromLocalFile(unreadable)})));
    // An assertion that ends the test, because the lines after it dereference the optional.
    ASSERT_TRUE(QTest::qWaitFor([] { return MessageBox::lastShown().has_value(); }));
    EXPECT_EQ(MessageBox::lastShown()->text, "Can't locate file: " + unreadable + ".");
    EXPECT_EQ(MessageBox::lastShown()->icon, QMessageBox::Critical);
    EXPECT_EQ(nameField()->text(), unreadable) << "the name goes in first, as with Browse";
    EXPECT_EQ(ViewText(), QStringLiteral("shown before"));
}

// Unlike an unreadable path, these files are turned down before their name reaches the field, so
// both name and view stay as they were, but the user is still told why.
TEST_F(FileDropTest, AFileThatIsNeitherBookmarksNorHtmlIsRefusedWithTheConvertersWords)
{
    const QString shown = writeFile("shown.htm", "<p>shown before</p>");
    struct Row {
        const char* what;
        QString fileName;
    };
    const Row rows[] = {
        {"a csv", writeFile("bookmarks.csv", "title,url\nAlpha,https://example.org/a\n")},
        {"a program", QCoreApplication::applicationFilePath()},
        {"a text file", writeFile("README.txt", "Export the bookmarks from the browser first.\n")},
    };
    for (const Row& row : rows) {
        // Without the reset, lastShown() would still hold the box of the row before and the wait
        // would end at once.
        MessageBox::reset();
        nameField()->setText(shown);
        click("BT_Restore");
        MessageBox::queueAnswer(QMessageBox::Ok);
        EXPECT_FALSE(dragAndDrop(view()->viewport(), *Urls({QUrl::fromLocalFile(row.fileName)}))) << row.what;
        ASSERT_TRUE(QTest::qWaitFor([] { return MessageBox::lastShown().has_value(); })) << row.what;
        EXPECT_EQ(MessageBox::lastShown()->text, row.fileName + ": not a bookmark file.") << row.what;
        EXPECT_EQ(MessageBox::lastShown()->icon, QMessageBox::Critical) << row.what;
        EXPECT_EQ(nameField()->text(), shown) << row.what;
        EXPECT_EQ(ViewText(), QStringLiteral("shown before")) << row.what;
    }
}

TEST_F(FileDropTest, ABookmarkFileWithNoHtmlStartIsShown)
{
    const QString bookmarks =
        writeFile("exported.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                                   "<DT><A HREF=\"https://example.org/\">Example</A>\n</DL><p>\n");
    // With the field empty, the wait below can end only when the drop has put the name in.
    nameField()->setText(QString());
    EXPECT_TRUE(dragAndDrop(view()->viewport(), *Urls({QUrl::fromLocalFile(bookmarks)})));
    EXPECT_TRUE(QTest::qWaitFor([&] { return nameField()->text() == bookmarks; }));
    EXPECT_TRUE(ViewText().contains(QStringLiteral("Example")));
    EXPECT_EQ(MessageBox::shownCount(), 0);
}

// A browser's own store is taken, and shown as Browse shows it: in its netscape form.
TEST_F(FileDropTest, ABrowsersBookmarksFileIsShownInItsNetscapeForm)
{
    const QString chromium = writeFile("Bookmarks", R"({"roots": {"bookmark_bar": {"type": "folder",
        "name": "Bookmarks bar", "children": [{"type": "url", "name": "Dropped site",
        "url": "https://dropped.example/"}]}}, "version": 1})");
    nameField()->setText(QString());
    EXPECT_TRUE(dragAndDrop(view()->viewport(), *Urls({QUrl::fromLocalFile(chromium)})));
    EXPECT_TRUE(QTest::qWaitFor([&] { return nameField()->text() == chromium; }));
    view()->FinishLoading();
    EXPECT_TRUE(ViewText().contains(QStringLiteral("Dropped site")));
    // This key stands in the JSON but is no title, so finding it would mean the raw store was
    // shown.
    EXPECT_FALSE(ViewText().contains(QStringLiteral("bookmark_bar")));
    EXPECT_EQ(window->currentFile(), chromium);
    EXPECT_EQ(MessageBox::shownCount(), 0);
}

} // namespace
