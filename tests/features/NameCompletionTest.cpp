#include "FeatureWindow.h"
#include "FileOpenWatch.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileSystemModel>
#include <QFontInfo>

#include <set>
#include <vector>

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
    // Types the folder's name as a user does and waits until its entries are listed.
    void typeFolder(int entries)
    {
        nameField()->setFocus();
        QTest::keyClicks(nameField(), dir.path() + u'/');
        auto* files = qobject_cast<QFileSystemModel*>(nameField()->completer()->model());
        ASSERT_TRUE(files);
        ASSERT_TRUE(QTest::qWaitFor([&] { return files->rowCount(files->index(dir.path())) == entries; }));
    }
    // Types more of the name and waits until the list shows this many entries.
    void typeAndWaitForList(const QString& typed, int entries)
    {
        QTest::keyClicks(nameField(), typed);
        QCompleter* completer = nameField()->completer();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return completer->popup()->isVisible() && completer->completionCount() == entries; }));
    }
    // The full name the list's entry at this row stands for.
    QString entryName(int row)
    {
        QCompleter* completer = nameField()->completer();
        return dir.filePath(completer->completionModel()->index(row, 0).data().toString());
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

// Qt's own listing asks for each file's type, which it finds by reading the file's first bytes on the
// window's thread: as root, /proc/kmsg then blocks the program for good. Names and status are enough.
TEST_F(NameCompletionTest, ListsAFolderWithoutOpeningItsFiles)
{
    writeFile("notes", "plain words, no extension to tell the type");
    writeFile("list.htm", "<p>a</p>");
    FileOpenWatch watch(dir.path());
    ASSERT_NO_FATAL_FAILURE(typeFolder(2));
    ASSERT_NO_FATAL_FAILURE(typeAndWaitForList("n", 1));
    nameField()->completer()->popup()->grab(); // paints the entries, icons included
    QTest::qWait(0);
    EXPECT_EQ(watch.openedFiles(), QStringList());
}

TEST_F(NameCompletionTest, TheListUsesTheFieldsFont)
{
    writeFile("alpha.htm", "<p>a</p>");
    writeFile("alpine.htm", "<p>b</p>");
    ASSERT_NO_FATAL_FAILURE(typeFolder(2));
    ASSERT_NO_FATAL_FAILURE(typeAndWaitForList("al", 2));
    const QFontInfo list(nameField()->completer()->popup()->font());
    const QFontInfo field(nameField()->font());
    EXPECT_EQ(list.family(), field.family());
    EXPECT_EQ(list.pixelSize(), field.pixelSize());
}

// Down and Up move through the list and fill the field with the entry they reach, as a shell's
// menu does; from the field, Down goes to the first entry and Up to the last. The folder may change
// while the list is open (a download lands in it), which rebuilds the list.
TEST_F(NameCompletionTest, DownAndUpMoveThroughTheEntries)
{
    writeFile("alpha.htm", "<p>a</p>");
    writeFile("alpine.htm", "<p>b</p>");
    writeFile("altair.htm", "<p>c</p>");
    struct Row {
        const char* what;
        std::vector<Qt::Key> keys;
        int reached;        // row of the list as it was first shown
        bool folderChanges; // after the first key; then the row is counted from the first key's entry,
                            // in the list as it is after the change
    };
    const Row rows[] = {
        {"Down: the first", {Qt::Key_Down}, 0, false},
        {"Down twice: the second", {Qt::Key_Down, Qt::Key_Down}, 1, false},
        {"Down three times: the third", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 2, false},
        {"Up: the last", {Qt::Key_Up}, 2, false},
        {"Up twice: the one before the last", {Qt::Key_Up, Qt::Key_Up}, 1, false},
        {"Down twice, Up: back to the first", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 0, false},
        {"Down twice, the folder changing: the one after the first", {Qt::Key_Down, Qt::Key_Down}, 0, true},
        {"Up twice, the folder changing: the one before the last", {Qt::Key_Up, Qt::Key_Up}, 2, true},
    };
    ASSERT_NO_FATAL_FAILURE(typeFolder(3));
    QCompleter* completer = nameField()->completer();
    auto* files = qobject_cast<QFileSystemModel*>(completer->model());
    int added = 0;
    for (const Row& row : rows) {
        nameField()->setText(dir.path() + u'/');
        ASSERT_NO_FATAL_FAILURE(typeAndWaitForList("al", 3)) << row.what;
        QString reached = entryName(row.reached);
        for (std::size_t at = 0; at < row.keys.size(); ++at) {
            QTest::keyClick(completer->popup(), row.keys[at]);
            if (at == 0 && row.folderChanges) {
                const QString first = nameField()->text();
                writeFile(QStringLiteral("download-%1.htm").arg(++added), "<p>d</p>");
                ASSERT_TRUE(QTest::qWaitFor([&] {
                    return files->rowCount(files->index(dir.path())) == 3 + added;
                })) << row.what;
                QTest::qWait(0);
                int firstRow = 0;
                while (firstRow < 3 && entryName(firstRow) != first)
                    ++firstRow;
                ASSERT_LT(firstRow, 3) << row.what;
                reached = entryName(firstRow + (row.keys[1] == Qt::Key_Down ? 1 : -1));
            }
        }
        EXPECT_EQ(nameField()->text(), reached) << row.what;
        EXPECT_TRUE(completer->popup()->isVisible()) << row.what;
        QTest::keyClick(completer->popup(), Qt::Key_Escape);
    }
}

// Tab completes as a shell does: as far as every entry agrees, a folder that is the only one with
// its separator, so that its own entries follow.
TEST_F(NameCompletionTest, TabCompletesWhatTheEntriesShare)
{
    writeFile("bookmarks-2023.htm", "<p>a</p>");
    writeFile("bookmarks-2024.htm", "<p>b</p>");
    writeFile("notes.htm", "<p>c</p>");
    ASSERT_TRUE(QDir(dir.path()).mkdir("saved"));
    struct Row {
        const char* what;
        QString typed;
        int entries;
        QString completed;
        bool listOpen;
    };
    const Row rows[] = {
        {"two files: their common part", "b", 2, "bookmarks-202", true},
        {"one file: its whole name", "n", 1, "notes.htm", false},
        {"one folder: its name and separator", "s", 1, "saved/", false},
    };
    ASSERT_NO_FATAL_FAILURE(typeFolder(4));
    QCompleter* completer = nameField()->completer();
    for (const Row& row : rows) {
        nameField()->setText(dir.path() + u'/');
        ASSERT_NO_FATAL_FAILURE(typeAndWaitForList(row.typed, row.entries)) << row.what;
        QTest::keyClick(completer->popup(), Qt::Key_Tab);
        EXPECT_EQ(nameField()->text(), dir.filePath(row.completed)) << row.what;
        EXPECT_EQ(nameField()->hasFocus(), true) << row.what << ": the focus stays in the field";
        if (row.listOpen) {
            EXPECT_TRUE(completer->popup()->isVisible()) << row.what;
            QTest::keyClick(completer->popup(), Qt::Key_Escape);
        } else {
            EXPECT_FALSE(completer->popup()->isVisible()) << row.what;
        }
    }
}

// Once the field holds a whole name the list has nothing more to offer: it closes, so that the
// next click goes where it is aimed.
TEST_F(NameCompletionTest, TheListClosesOnceTheNameIsWhole)
{
    writeFile("alpha.htm", "<p>a</p>");
    writeFile("alpine.htm", "<p>b</p>");
    ASSERT_NO_FATAL_FAILURE(typeFolder(2));
    ASSERT_NO_FATAL_FAILURE(typeAndWaitForList("alp", 2));
    QTest::keyClicks(nameField(), "ha.htm");
    QCompleter* completer = nameField()->completer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !completer->popup()->isVisible(); }));
    EXPECT_EQ(nameField()->text(), dir.filePath("alpha.htm"));
}

// A click beside the open list closes it and also reaches what was clicked, as with any window.
TEST_F(NameCompletionTest, AClickBesideTheListReachesWhatIsClicked)
{
    writeFile("alpha.htm", "<p>a</p>");
    writeFile("alpine.htm", "<p>b</p>");
    ASSERT_NO_FATAL_FAILURE(typeFolder(2));
    auto* removeDate = find<QCheckBox>("CHK_RemoveDate");
    const bool before = removeDate->isChecked();
    ASSERT_NO_FATAL_FAILURE(typeAndWaitForList("al", 2));
    // Through the window, as the window system delivers a click, not straight to the box.
    const QPoint where = removeDate->mapTo(window, removeDate->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, where);
    QCompleter* completer = nameField()->completer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !completer->popup()->isVisible(); }));
    EXPECT_NE(removeDate->isChecked(), before);
}

} // namespace
