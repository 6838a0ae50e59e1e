#include "FeatureWindow.h"

#include <QClipboard>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <functional>

namespace {

class ViewKeysTest : public FeatureWindowTest
{
protected:
    // The link the view's selection lies on; empty when it is on none.
    QString selectedLink()
    {
        QTextCursor inside = view()->textCursor();
        if (!inside.hasSelection())
            return {};
        inside.setPosition(inside.selectionStart() + 1);
        return inside.charFormat().anchorHref();
    }
    // Presses the key in the window and gives back the entries of the menu that opens, closing it.
    QStringList menuOpenedBy(Qt::Key pressed, Qt::KeyboardModifiers modifiers, QPoint* where = nullptr)
    {
        QStringList shown;
        // The menu runs its own loop; this looks at it from inside and closes it. The key may
        // come after the first look, so it looks a few times.
        QTimer look;
        int looks = 0;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    if (!action->isSeparator())
                        shown << action->text();
                if (where)
                    *where = menu->pos();
                menu->close();
            }
            if (!shown.isEmpty() || ++looks == 5)
                look.stop();
        });
        look.start(10);
        key(pressed, modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !look.isActive(); }));
        return shown;
    }
};

TEST_F(ViewKeysTest, TabLeavesTheViewHoweverManyLinksItHolds)
{
    struct Row {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        const char* reached;
    };
    const Row rows[] = {
        {"Tab goes on to the first control", Qt::NoModifier, "ED_HTMLFile"},
        {"Shift+Tab goes back to the control before", Qt::ShiftModifier, "BitBtn1"},
    };
    convert(writeFile("many.htm", bookmarkExport(500)));
    for (const Row& row : rows) {
        view()->setFocus();
        key(Qt::Key_Tab, row.modifiers);
        EXPECT_EQ(window->focusWidget()->objectName(), row.reached) << row.what;
    }
}

TEST_F(ViewKeysTest, CtrlTabWalksTheLinks)
{
    convert(writeFile("list.htm", repeatedTitles()));
    view()->setFocus();
    struct Row {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString link;
    };
    const Row rows[] = {
        {"Ctrl+Tab reaches the first link", Qt::Key_Tab, Qt::ControlModifier, "http://one.example/"},
        {"and the next", Qt::Key_Tab, Qt::ControlModifier, "http://two.example/"},
        {"and the next", Qt::Key_Tab, Qt::ControlModifier, "http://three.example/"},
        {"Ctrl+Shift+Tab goes back", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier,
         "http://two.example/"},
        {"as X11 reports it, Ctrl+Backtab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
         "http://one.example/"},
    };
    for (const Row& row : rows) {
        key(row.key, row.modifiers);
        EXPECT_EQ(selectedLink(), row.link) << row.what;
        EXPECT_TRUE(driver->viewHasFocus()) << row.what;
    }
}

TEST_F(ViewKeysTest, ShiftF10OpensTheViewsMenuAtTheTextCursor)
{
    convert(writeFile("list.htm", repeatedTitles()));
    view()->setFocus();
    key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(selectedLink(), QStringLiteral("http://one.example/"));
    QPoint where;
    EXPECT_EQ(menuOpenedBy(Qt::Key_F10, Qt::ShiftModifier, &where),
              QStringList({"&Copy", "Copy &Link Address", "Select &All", "&Find\u2026", "Copy as &Markdown",
                           "&Export\u2026"}))
        << "over the link the keys reached";
    const QRect cursor(view()->viewport()->mapToGlobal(view()->cursorRect().topLeft()),
                       view()->cursorRect().size());
    EXPECT_LE((where - cursor.center()).manhattanLength(), 2 * view()->cursorRect().height())
        << "menu at " << where.x() << "," << where.y();
    EXPECT_TRUE(menuOpenedBy(Qt::Key_F10, Qt::NoModifier).isEmpty()) << "F10 alone opens nothing";
}

TEST_F(ViewKeysTest, CtrlCCopiesWhatCopyToClipboardCopies)
{
    convert(writeFile("list.htm", repeatedTitles()));
    struct Row {
        const char* what;
        std::function<void()> select;
    };
    const Row rows[] = {
        {"everything", [&] { key(Qt::Key_A, Qt::ControlModifier); }},
        {"three lines from the middle of one to the middle of another",
         [&] {
             QTextCursor lines = view()->document()->find(QStringLiteral("two.example"));
             lines.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
             view()->setTextCursor(lines);
         }},
    };
    for (const Row& row : rows) {
        view()->setFocus();
        row.select();
        ASSERT_GT(view()->SelLength(), 0) << row.what;
        QGuiApplication::clipboard()->clear();
        key(Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        MessageBox::queueAnswer(QMessageBox::Ok);
        click("BitBtn1");
        EXPECT_EQ(copied, QGuiApplication::clipboard()->text()) << row.what;
        EXPECT_GE(copied.count(u'\n'), 2) << row.what << ": " << copied.toStdString();
        for (const QString& line : copied.split(u'\n'))
            EXPECT_FALSE(line.endsWith(u' ')) << row.what << ": blank at the end of " << line.toStdString();
    }
}

} // namespace
