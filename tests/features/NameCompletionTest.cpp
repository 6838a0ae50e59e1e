#include "FeatureWindow.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileSystemModel>

#include <set>

namespace {

class NameCompletionTest : public FeatureWindowTest
{
protected:
    std::set<QString> offeredNames()
    {
        std::set<QString> names;
        QAbstractItemModel* offered = nameField()->completer()->completionModel();
        for (int row = 0; row < offered->rowCount(); ++row)
            names.insert(offered->index(row, 0).data().toString());
        return names;
    }
};

TEST_F(NameCompletionTest, CompletesFoldersAndFilesWithCaseAsTyped)
{
    writeFile("alpha.htm", "<p>a</p>");
    writeFile("Alpha2.htm", "<p>b</p>");
    writeFile("beta.htm", "<p>c</p>");
    ASSERT_TRUE(QDir(dir.path()).mkdir("alpine"));
    QCompleter* completer = nameField()->completer();
    ASSERT_TRUE(completer);
    EXPECT_EQ(completer->caseSensitivity(), Qt::CaseSensitive);
    EXPECT_EQ(completer->maxVisibleItems(), 50);

    struct Row {
        const char* what;
        QString typed;
        std::set<QString> offered;
    };
    const Row rows[] = {
        {"files and a folder, lower case only", "al", {"alpha.htm", "alpine"}},
        {"upper case", "Al", {"Alpha2.htm"}},
    };
    for (const Row& row : rows) {
        nameField()->clear();
        nameField()->setFocus();
        // The folder is read in the background while its name is typed, as a user types it.
        QTest::keyClicks(nameField(), dir.path() + u'/');
        auto* files = qobject_cast<QFileSystemModel*>(completer->model());
        ASSERT_TRUE(files);
        EXPECT_TRUE(QTest::qWaitFor([&] { return files->rowCount(files->index(dir.path())) == 4; }));
        QTest::keyClicks(nameField(), row.typed);
        std::set<QString> offered;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (offered = offeredNames()) == row.offered; }))
            << row.what << ": " << QStringList(offered.begin(), offered.end()).join(u',').toStdString();
        EXPECT_EQ(completer->popup()->isVisible(), !row.offered.empty()) << row.what;
        QTest::keyClick(completer->popup(), Qt::Key_Escape);
    }
}

// The list of names is a window of its own that takes the keys while it is open: when the focus
// moves on (Ctrl+F to the find field, a click elsewhere), the list must close, or what is typed
// next would still land in the name.
TEST_F(NameCompletionTest, ListClosesWhenTheFocusMovesOn)
{
    writeFile("alpha.htm", "<p>a</p>");
    writeFile("alpine.htm", "<p>b</p>");
    QCompleter* completer = nameField()->completer();
    nameField()->setFocus();
    QTest::keyClicks(nameField(), dir.path() + u'/');
    auto* files = qobject_cast<QFileSystemModel*>(completer->model());
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->rowCount(files->index(dir.path())) == 2; }));
    QTest::keyClicks(nameField(), "al");
    ASSERT_TRUE(QTest::qWaitFor([&] { return completer->popup()->isVisible(); }));

    find<QCheckBox>("CHK_RemoveDate")->setFocus(Qt::ShortcutFocusReason);
    EXPECT_FALSE(completer->popup()->isVisible());
}

} // namespace
