#include "FeatureWindow.h"

#include "ViewActions.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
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
         {"&Copy|Ctrl+C|off", "Select &All|Ctrl+A|off", "&Find\u2026|Ctrl+F|off", "Copy as &Markdown||off",
          "&Export\u2026|Ctrl+E|off"}},
        {"converted, nothing selected: Copy is off",
         [&] { convert(file); },
         {"&Copy|Ctrl+C|off", "Select &All|Ctrl+A|on", "&Find\u2026|Ctrl+F|on", "Copy as &Markdown||on",
          "&Export\u2026|Ctrl+E|on"}},
        {"something selected: Copy is on",
         [&] { view()->SelectAll(); },
         {"&Copy|Ctrl+C|on", "Select &All|Ctrl+A|on", "&Find\u2026|Ctrl+F|on", "Copy as &Markdown||on",
          "&Export\u2026|Ctrl+E|on"}},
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
