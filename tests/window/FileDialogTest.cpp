#include "FileDialog.h"

#include "ExportDialog.h"
#include "FileOpenWatch.h"
#include "ModalAnswerer.h"
#include "SeamTest.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

TEST(FileDialogFilterTest, TurnsTheDesignFilterIntoQtNameFilters)
{
    EXPECT_EQ(FileDialog::nameFilters(QStringLiteral("HTML Files|*.htm;*.html|All Files|*.*")),
              QStringList({QStringLiteral("HTML Files (*.htm *.html)"), QStringLiteral("All Files (*.*)")}));
    EXPECT_EQ(FileDialog::nameFilters(
                  QStringLiteral("HTM File|*.HTM|HTML File|*.HTML|TXT File|*.TXT|All files|*.*")),
              QStringList({QStringLiteral("HTM File (*.HTM)"), QStringLiteral("HTML File (*.HTML)"),
                           QStringLiteral("TXT File (*.TXT)"), QStringLiteral("All files (*.*)")}));
}

class SaveDialogTest : public SeamTest
{
};

TEST_F(SaveDialogTest, GivesATypedNameWithoutExtensionTheDefaultOne)
{
    struct Row {
        const char* what;
        QString typed;
        int filterIndex;
        QString fileName;
    };
    const Row rows[] = {
        {"nominal: no extension", QStringLiteral("out/list"), 1, QStringLiteral("out/list.HTM")},
        {"nominal: own extension kept", QStringLiteral("out/list.txt"), 3, QStringLiteral("out/list.txt")},
        {"robustness: dotted folder, bare name", QStringLiteral("out.d/list"), 2,
         QStringLiteral("out.d/list.HTM")},
        {"robustness: a name ending in a dot gets no second one", QStringLiteral("out/t9."), 1,
         QStringLiteral("out/t9.HTM")},
    };
    for (const Row& row : rows) {
        TSaveDialog dialog;
        dialog.DefaultExt = QStringLiteral("HTM");
        dialog.FileName = QStringLiteral("*.HTM");
        FileDialog::queueFileName(row.typed, row.filterIndex);
        ASSERT_TRUE(dialog.Execute()) << row.what;
        EXPECT_EQ(dialog.FileName, row.fileName) << row.what;
        EXPECT_EQ(dialog.FilterIndex, row.filterIndex) << row.what;
    }
}

TEST_F(SaveDialogTest, CancelKeepsTheFileName)
{
    TSaveDialog dialog;
    dialog.FileName = QStringLiteral("*.HTM");
    FileDialog::queueCancel();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, QStringLiteral("*.HTM"));
}

// The real dialog shows the caption it is given, and its own when given none.
TEST_F(SaveDialogTest, ShowsItsTitle)
{
    for (const QString& title : {QStringLiteral("Export"), QString()}) {
        TSaveDialog dialog;
        dialog.Title = title;
        QString shownTitle;
        const ModalAnswerer<QFileDialog> answerer([&](QFileDialog& shown) {
            shownTitle = shown.windowTitle();
            QMetaObject::invokeMethod(&shown, "reject");
        });
        EXPECT_FALSE(dialog.Execute());
        if (title.isEmpty()) {
            EXPECT_FALSE(shownTitle.isEmpty()) << "Qt's own caption";
        } else {
            EXPECT_EQ(shownTitle, title);
        }
    }
}

// Qt's dialog selects in its list a folder the name is typed through and unselects it on the next
// key only while the name field has the focus; a selection left over then wins over the typed name,
// and Return enters the folder. Here the keys reach the field while it has no focus, as some did on
// a busy machine.
TEST_F(SaveDialogTest, TakesANameTypedThroughAFolderWhileTheFieldHasNoFocus)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString typed = dir.filePath("sub/exported.md");
    TSaveDialog dialog;
    dialog.Filter = QStringLiteral("All files|*");
    dialog.FileName = dir.filePath("start.md");
    QString stayedIn;
    const ModalAnswerer<QFileDialog> answerer([&](QFileDialog& shown) {
        auto* nameField = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(nameField);
        nameField->clearFocus();
        nameField->clear();
        QTest::keyClicks(nameField, typed);
        QTest::keyClick(nameField, Qt::Key_Return);
        if (shown.isVisible()) {
            stayedIn = shown.directory().absolutePath();
            QMetaObject::invokeMethod(&shown, "reject");
        }
    });
    EXPECT_TRUE(dialog.Execute()) << "Return left the dialog open, in " << stayedIn.toStdString();
    EXPECT_EQ(dialog.FileName, typed);
}

class OpenDialogTest : public SeamTest
{
};

// The real dialog, answered by typing into it: a missing file's name is accepted, and the next
// showing starts in the folder of the name chosen last.
TEST_F(OpenDialogTest, AcceptsATypedMissingNameAndStartsFromTheLastOne)
{
    TOpenDialog dialog;
    dialog.Filter = QStringLiteral("HTML Files|*.htm;*.html|All Files|*.*");
    dialog.FileName = QStringLiteral("*.htm;*.htm;");
    const QString missing = dir.filePath("not-there.htm");

    QString startFolder;
    QString typed;
    const ModalAnswerer<QFileDialog> answerer([&](QFileDialog& shown) {
        startFolder = shown.directory().absolutePath();
        auto* nameField = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (nameField)
            nameField->setText(typed);
        QMetaObject::invokeMethod(&shown, "accept");
    });
    typed = missing;
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, missing);

    typed = QStringLiteral("other.htm");
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(startFolder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(dialog.FileName, dir.filePath("other.htm"));
}

class FileListingTest : public SeamTest
{
};

// Qt's own dialog asks for each file's type, which it finds by reading the file's first bytes on the
// window's thread: as root, /proc/kmsg then blocks the program for good. Every dialog of the windows
// lists a folder from names and file status only.
TEST_F(FileListingTest, TheDialogsListAFolderWithoutOpeningItsFiles)
{
    writeTestFile(dir.filePath("notes"), "plain words, no extension to tell the type");
    writeTestFile(dir.filePath("list.htm"), "<p>a</p>");
    writeTestFile(dir.filePath("list.md"), "[a](http://a.example/)");
    struct Row {
        const char* what;
        std::function<bool()> execute;
        int listed; // entries its filter lets through
    };
    const QString inFolder = dir.filePath("list.htm");
    const Row rows[] = {
        {"open",
         [&] {
             TOpenDialog dialog;
             dialog.Filter = QStringLiteral("All Files|*");
             dialog.FileName = inFolder;
             return dialog.Execute();
         },
         3},
        {"save",
         [&] {
             TSaveDialog dialog;
             dialog.Filter = QStringLiteral("All files|*");
             dialog.FileName = inFolder;
             return dialog.Execute();
         },
         3},
        {"export (Markdown first)",
         [&] {
             TExportDialog dialog;
             return dialog.Execute(inFolder);
         },
         1},
    };
    for (const Row& row : rows) {
        FileOpenWatch watch(dir.path());
        bool listed = false;
        const ModalAnswerer<QFileDialog> answerer([&](QFileDialog& shown) {
            auto* files = shown.findChild<QFileSystemModel*>();
            listed = files &&
                     QTest::qWaitFor([&] { return files->rowCount(files->index(dir.path())) == row.listed; });
            shown.grab(); // paints the entries, icons included
            QMetaObject::invokeMethod(&shown, "reject");
        });
        EXPECT_FALSE(row.execute()) << row.what;
        EXPECT_TRUE(listed) << row.what;
        EXPECT_EQ(watch.openedFiles(), QStringList()) << row.what;
    }
}

} // namespace
