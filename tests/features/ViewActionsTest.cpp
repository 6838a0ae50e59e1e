#include "FeatureWindow.h"

#include "BookmarkClipboard.h"
#include "ViewActions.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

namespace {

class ViewActionsTest : public FeatureWindowTest
{
protected:
    ViewActions* Actions() { return window->findChild<ViewActions*>(); }
    // The menu's entries as "text|key|on" lines; separators left out.
    QStringList menuAt(const QPoint& at)
    {
        QMenu menu;
        Actions()->fillMenu(menu, at);
        QStringList entries;
        for (QAction* action : menu.actions())
            if (!action->isSeparator())
                entries << action->text() + u'|' + action->shortcut().toString() + u'|' +
                               (action->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
        return entries;
    }
    // The middle of the first place in the view that shows this text.
    QPoint pointAt(const QString& text)
    {
        QTextCursor found = view()->document()->find(text);
        if (found.isNull())
            ADD_FAILURE() << "no " << text.toStdString() << " in the view";
        found.setPosition(found.selectionStart() + 1);
        return view()->cursorRect(found).center();
    }
};

TEST_F(ViewActionsTest, TheMenuShowsItsEntriesWithTheirKeys)
{
    const QString file = writeFile("list.htm", repeatedTitles());
    ASSERT_EQ(view()->contextMenuPolicy(), Qt::CustomContextMenu);
    struct Row {
        const char* what;
        std::function<void()> before;
        QStringList entries;
    };
    const Row rows[] = {
        {"empty view: everything needing a document is off",
         [] {},
         {"&Copy|Ctrl+C|off", "Select &All|Ctrl+A|off", "&Find\u2026|Ctrl+F|off",
          "Copy as &Markdown|Ctrl+Shift+C|off", "&Export\u2026|Ctrl+E|off"}},
        {"converted, nothing selected: Copy is off",
         [&] { convert(file); },
         {"&Copy|Ctrl+C|off", "Select &All|Ctrl+A|on", "&Find\u2026|Ctrl+F|on",
          "Copy as &Markdown|Ctrl+Shift+C|on", "&Export\u2026|Ctrl+E|on"}},
        {"something selected: Copy is on",
         [&] { view()->SelectAll(); },
         {"&Copy|Ctrl+C|on", "Select &All|Ctrl+A|on", "&Find\u2026|Ctrl+F|on",
          "Copy as &Markdown|Ctrl+Shift+C|on", "&Export\u2026|Ctrl+E|on"}},
    };
    for (const Row& row : rows) {
        row.before();
        EXPECT_EQ(menuAt(QPoint(1, 1)), row.entries) << row.what;
    }
}

TEST_F(ViewActionsTest, ARightClickOnTheViewShowsTheMenu)
{
    convert(writeFile("list.htm", repeatedTitles()));
    const QPoint overLink = pointAt(QStringLiteral("Gamma"));
    QStringList shown;
    // The menu runs its own loop; this looks at it from inside and closes it.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    shown << action->text();
            menu->close();
        }
    });
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      view()->viewport()->mapTo(window, overLink));
    EXPECT_EQ(shown, QStringList({"&Copy", "Copy &Link Address", "Select &All", "&Find\u2026",
                                  "Copy as &Markdown", "&Export\u2026"}));
}

TEST_F(ViewActionsTest, CopyLinkAddressOnlyOverALink)
{
    writeFile("other.htm", "<p>other</p>");
    const QString file = writeFile("links.htm", "<p>Plain words</p>\n"
                                                "<DT><A HREF=\"http://one.example/page\">Web link</A>\n"
                                                "<DT><A HREF=\"other.htm\">Local link</A>\n");
    nameField()->setText(file);
    click("BT_Restore");
    struct Row {
        const char* what;
        QString over;
        QString copied; // empty: no entry
    };
    const Row rows[] = {
        {"web link", "Web link", "http://one.example/page"},
        {"relative link resolved against the file", "Local link",
         QUrl::fromLocalFile(dir.filePath("other.htm")).toString()},
        {"no link", "Plain words", {}},
    };
    for (const Row& row : rows) {
        QMenu menu;
        Actions()->fillMenu(menu, pointAt(row.over));
        auto* copyLink = menu.findChild<QAction*>(QStringLiteral("AC_CopyLink"));
        if (row.copied.isEmpty()) {
            EXPECT_EQ(copyLink, nullptr) << row.what;
            continue;
        }
        ASSERT_TRUE(copyLink) << row.what;
        EXPECT_EQ(menu.actions().indexOf(copyLink), 1) << row.what << ": right after Copy";
        copyLink->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), row.copied) << row.what;
    }
}

TEST_F(ViewActionsTest, CopyAndSelectAllWorkOnTheView)
{
    convert(writeFile("list.htm", repeatedTitles()));
    Actions()->selectAll->trigger();
    EXPECT_EQ(view()->SelLength(), view()->document()->characterCount() - 1);
    QGuiApplication::clipboard()->clear();
    Actions()->copy->trigger();
    EXPECT_TRUE(
        QGuiApplication::clipboard()->text().contains(QStringLiteral("Gamma - http://four.example/")));
}

TEST_F(ViewActionsTest, CtrlShiftCCopiesAsMarkdownWhereverTheFocusIs)
{
    const QString file = writeFile("list.htm", repeatedTitles());
    convert(file);
    const QString markdown = bookmarkMimeData(file, {})->text();
    ASSERT_FALSE(markdown.isEmpty());
    for (const char* focused : {"HTMLViewer", "ED_HTMLFile", "CB_Style", "BT_Print"}) {
        QGuiApplication::clipboard()->clear();
        find<QWidget>(focused)->setFocus();
        key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), markdown) << focused;
    }
    EXPECT_EQ(MessageBox::shownCount(), 0);
}

// The view follows a link to another local bookmark file; every command then works on that file,
// while the name field keeps the file the user named for Convert Now and Restore Original.
TEST_F(ViewActionsTest, CommandsUseTheFileALinkHasShown)
{
    const QString linked = writeFile("linked.htm", repeatedTitles());
    const QString start = writeFile("start.htm", "<DT><A HREF=\"http://start.example/\">Start page</A>\n"
                                                 "<DT><A HREF=\"linked.htm\">Linked list</A>\n"
                                                 "<DT><A HREF=\"linked.htm#News\">Linked news</A>\n");
    const QString linkedMarkdown = bookmarkMimeData(linked, {})->text();
    ASSERT_NE(linkedMarkdown, bookmarkMimeData(start, {})->text());
    const auto followByClick = [&](const QString& text) {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, pointAt(text));
    };
    // The second link: Ctrl+Tab walks to it, Enter follows it.
    const auto followByKeys = [&](const QString&) {
        view()->setFocus();
        key(Qt::Key_Tab, Qt::ControlModifier);
        key(Qt::Key_Tab, Qt::ControlModifier);
        key(Qt::Key_Return);
    };
    struct Row {
        const char* what;
        const char* shownBy;
        QString link;
        std::function<void(const QString&)> follow;
    };
    const Row rows[] = {
        {"a click after Restore Original", "BT_Restore", "Linked list", followByClick},
        {"a click after Convert Now", "BT_Convert", "Linked list", followByClick},
        {"a link with an anchor", "BT_Restore", "Linked news", followByClick},
        {"Enter on the link the keys reached", "BT_Restore", "Linked list", followByKeys},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        nameField()->setText(start);
        click(row.shownBy);
        view()->FinishLoading();
        ASSERT_EQ(window->currentFile(), start);
        row.follow(row.link);
        view()->FinishLoading();
        EXPECT_EQ(window->currentFile(), linked);
        EXPECT_EQ(nameField()->text(), start);
        EXPECT_TRUE(view()->document()->toPlainText().contains(QStringLiteral("Gamma")));

        QGuiApplication::clipboard()->clear();
        Actions()->copyAsMarkdown->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), linkedMarkdown);

        const QString urls = dir.filePath("urls.txt");
        QFile::remove(urls);
        FileDialog::queueFileName(urls, 5);
        Actions()->exportFile->trigger();
        EXPECT_EQ(readTestFile(urls).trimmed().split('\n'),
                  QByteArrayList({"http://one.example/", "http://two.example/", "http://three.example/",
                                  "http://four.example/", "http://five.example/"}));
        EXPECT_EQ(MessageBox::shownCount(), 0);
    }
}

TEST_F(ViewActionsTest, ExportKeyDoesNothingOnAnEmptyView)
{
    nameField()->setFocus();
    key(Qt::Key_E, Qt::ControlModifier);
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(FileDialog::shownCount(), 0);
    EXPECT_FALSE(find<QWidget>("FindBar")->isVisible());
    EXPECT_EQ(MessageBox::shownCount(), 0);
}

} // namespace
