/*
 * Drives the main window inside the test process through a WindowDriver, which finds controls by
 * object name, clicks them and reads the view. Message boxes and file dialogs take answers that a
 * test queues before the click that opens them, and what they showed is checked afterwards. The
 * tests compare the view's text, the lines in ConvertedLines, the focus and the override cursor. A
 * conversion changes both the view and the lines, while Restore Original and Browse change the
 * view and leave the lines alone.
 */
#include "Mainfrm.h"

#include "Application.h"
#include "Fixtures.h"
#include "SeamTest.h"
#include "THTMLViewer.h"
#include "WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class MainWindowTest : public SeamTest
{
protected:
    // The room a control's caption needs: the text, a glyph and the control's own margins.
    static int CaptionWidth(QWidget* control)
    {
        // Read as a property because QWidget has no text() of its own. A combo box has no such
        // property and gives an empty string, which matches its empty caption in the table.
        QString text = control->property("text").toString();
        // The & marks the accelerator and is not drawn, so it must not count towards the width.
        text.remove(u'&');
        int width = control->fontMetrics().horizontalAdvance(text);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            if (!button->icon().isNull())
                width += button->iconSize().width() + 4;
            // A check box needs room for its box, a push button only for its margins. A button
            // with 40 pixels of text and a 16-pixel icon comes to 40 + 16 + 4 + 8 = 68.
            width += qobject_cast<QCheckBox*>(control) ? 20 : 8;
        }
        return width;
    }

    // Must stay declared before window: members are initialised in order of declaration, and
    // window is taken from the driver. GoogleTest builds a new fixture for each test, so no test
    // sees the window another one left.
    WindowDriver driver;
    TFM_Orvilane* window = driver.window.get();
};

TEST_F(MainWindowTest, FollowsTheDesign)
{
    struct Row {
        const char* name;
        QRect place;
        QString caption;
        QString hint; // a shown hint; empty where none is shown
    };
    // Places are relative to the control's parent, not to the window: BT_Print is at y 8 here,
    // inside a panel that starts at 363.
    const Row rows[] = {
        {"Label2", {16, 8, 134, 13}, "Bookmark HTML File Name:", {}},
        {"ED_HTMLFile", {16, 24, 457, 20}, {}, {}},
        {"BT_SetApp", {476, 23, 65, 22}, "&Browse", {}},
        {"Label1", {16, 56, 79, 13}, "&URL showed as:", {}},
        {"CB_Style", {16, 72, 233, 21}, {}, {}},
        {"BT_Convert", {256, 70, 89, 25}, "&Convert Now", {}},
        {"BT_Restore", {352, 70, 89, 25}, "&Restore Original", {}},
        {"CHK_RemoveDate",
         {16, 96, 353, 17},
         "Remove all date information (Add date,  Last Visit, Last Modified)",
         "Exclude date information from Bookmark source code"},
        {"BT_Print",
         {8, 8, 73, 25},
         "&Print",
         "Print what's on screen. Use \"CONVERT NOW\" button to expand / clean up bookmark."},
        {"BT_Save", {88, 8, 73, 25}, "&Save As", "Save bookmark to a new file in HTML format"},
        {"BitBtn1",
         {168, 8, 105, 25},
         "&Copy to Clipboard",
         "Copy bookmark content to clipborad (export withot tags)"},
        {"BT_About", {344, 8, 73, 25}, "&About", {}},
        {"BT_Close", {424, 8, 73, 25}, "&Exit", {}},
    };
    for (const Row& row : rows) {
        auto* control = driver.find<QWidget>(row.name);
        ASSERT_TRUE(control) << row.name;
        if (qobject_cast<QLabel*>(control)) {
            // Labels grow to their captions from the design's place.
            EXPECT_EQ(control->pos(), row.place.topLeft()) << row.name;
            EXPECT_GE(control->width(), row.place.width()) << row.name;
            EXPECT_EQ(control->height(), row.place.height()) << row.name;
        } else {
            EXPECT_EQ(control->geometry(), row.place) << row.name;
        }
        // Catches a font or style that makes a caption wider than the fixed size the design gives
        // its control.
        EXPECT_LE(CaptionWidth(control), control->width()) << row.name << ": caption clipped";
        EXPECT_EQ(control->property("text").toString(), row.caption) << row.name;
        EXPECT_EQ(control->toolTip(), row.hint) << row.name;
    }
    // This hint is stored as a property but not shown, which is why BT_Convert's row expects an
    // empty tool tip.
    EXPECT_EQ(driver.find<QWidget>("BT_Convert")->property("Hint").toString(),
              QStringLiteral("Convert Bookmark"));
    // A label cannot take the focus itself; its buddy is what Alt+U reaches.
    EXPECT_EQ(driver.find<QLabel>("Label1")->buddy(), driver.find<QWidget>("CB_Style"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvilane"));
    EXPECT_EQ(window->size(), QSize(550, 404));
    // The two panels and the view share the height without a gap: 121 + 242 + 41 = 404.
    EXPECT_EQ(driver.find<QWidget>("Panel1")->geometry(), QRect(0, 0, 550, 121));
    EXPECT_EQ(driver.view().geometry(), QRect(0, 121, 550, 242));
    EXPECT_EQ(driver.find<QWidget>("Panel2")->geometry(), QRect(0, 363, 550, 41));
    EXPECT_EQ(window->font().family(), QStringLiteral("MS Sans Serif"));
    // QFont::family gives the name asked for, QFontInfo the font found for it, so this line needs
    // Liberation Sans to be what the system substitutes.
    EXPECT_EQ(QFontInfo(window->font()).family(), QStringLiteral("Liberation Sans"));
}

TEST_F(MainWindowTest, StartsEmptyWithTheFirstStyle)
{
    auto* style = driver.find<QComboBox>("CB_Style");
    EXPECT_EQ(style->currentIndex(), 0);
    EXPECT_EQ(style->currentText(), QStringLiteral("- Bookmark URL"));
    EXPECT_EQ(style->itemText(1), QStringLiteral("(Bookmark URL)"));
    EXPECT_FALSE(style->isEditable());
    EXPECT_FALSE(driver.find<QCheckBox>("CHK_RemoveDate")->isChecked());
    EXPECT_TRUE(driver.find<QLineEdit>("ED_HTMLFile")->text().isEmpty());
    EXPECT_TRUE(driver.viewText().isEmpty());
    // ConvertedLines returns a pointer that is null once the window has closed, so it is tested
    // before the next line follows it.
    ASSERT_TRUE(window->ConvertedLines());
    EXPECT_EQ(window->ConvertedLines()->size(), 0u);
    EXPECT_EQ(window->OpenDialog.FileName, QStringLiteral("*.htm;*.htm;"));
    EXPECT_EQ(window->OpenDialog.Filter, QStringLiteral("HTML Files|*.htm;*.html|All Files|*.*"));
}

TEST_F(MainWindowTest, TabOrderFollowsTheDesign)
{
    const QStringList expected = {"ED_HTMLFile",    "CB_Style", "BT_Convert", "BT_Restore",
                                  "CHK_RemoveDate", "BT_Print", "BT_Save",    "BT_Close",
                                  "BT_About",       "BitBtn1",  "HTMLViewer"};
    QStringList order;
    QWidget* at = driver.find<QWidget>("ED_HTMLFile");
    // The focus chain is a ring, so the walk ends when it is back at the name field; the test
    // comes after the step because that field is also the start. The limit of 30 names ends a walk
    // that never returns there.
    do {
        // The chain also holds panels, labels and other widgets that Tab passes over; only those
        // with the TabFocus bit belong in the order.
        if (at->focusPolicy() & Qt::TabFocus)
            order << at->objectName();
        at = at->nextInFocusChain();
    } while (at != driver.find<QWidget>("ED_HTMLFile") && order.size() < 30);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(driver.find<QWidget>("BT_SetApp")->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowTest, ViewFillsTheSpaceBetweenTheBandsAsTheWindowGrows)
{
    window->resize(800, 600);
    // The new geometry may arrive only with later events, so it is waited for. The view gets what
    // the panels leave: 600 - 121 - 41 = 438 pixels of height.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return driver.view().geometry() == QRect(0, 121, 800, 600 - 121 - 41);
    })) << "view at "
        << driver.view().geometry().width() << "x" << driver.view().geometry().height();
}

TEST_F(MainWindowTest, AcceleratorsReachTheirControls)
{
    const QString file = writeTestFile(dir.filePath("list.htm"), smallExport());
    driver.setFileName(file);
    // Sent to the window and not to the button, so that the mnemonic alone has to find its
    // control.
    QTest::keyClick(window->windowHandle(), Qt::Key_C, Qt::AltModifier);
    // A mnemonic presses its button visibly, so the click comes a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->ConvertedLines()->size() == 8u; }));
    QTest::keyClick(window->windowHandle(), Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(window->focusWidget(), driver.find<QWidget>("CB_Style"));
}

TEST_F(MainWindowTest, ConvertNowDoesNothingWithoutAFile)
{
    const QString shown = writeTestFile(dir.filePath("shown.htm"), smallExport());
    // A successful conversion first, so that there are lines and text which a wrongly started one
    // would change.
    driver.convert(shown, 0);
    const auto lines = driver.convertedLines();
    const QString text = driver.viewText();
    ASSERT_FALSE(text.isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.htm"));

    struct Row {
        const char* what;
        QString name;
    };
    const Row rows[] = {
        {"empty name", QString()},
        {"missing file", dir.filePath("missing.htm")},
        {"folder", dir.filePath("folder.htm")},
        {"wildcard matching nothing", dir.filePath("*.none")},
    };
    for (const Row& row : rows) {
        // Style 1 where the shown document used style 0: converting that document again would
        // alter the text and be noticed.
        driver.convert(row.name, 1);
        EXPECT_EQ(driver.convertedLines(), lines) << row.what;
        EXPECT_EQ(driver.viewText(), text) << row.what;
        EXPECT_EQ(MessageBox::shownCount(), 0) << row.what;
        // Null means that no wait cursor was left behind.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << row.what;
    }
}

TEST_F(MainWindowTest, ConvertNowShowsTheConvertedDocument)
{
    const QString file = writeTestFile(dir.filePath("list.htm"), smallExport());
    struct Row {
        const char* what;
        int style;
        bool removeDates;
        QString shown;
        QString absent;
    };
    const Row rows[] = {
        {"dash style", 0, false, QStringLiteral("Example - http://example.org/"), QStringLiteral("(http")},
        {"parenthesis style replaces the first run", 1, false,
         QStringLiteral("Example (http://example.org/)"), QStringLiteral("Example - http")},
        {"UTF-8 title shown as UTF-8", 0, false,
         QStringLiteral("Caf\u00e9 cr\u00e8me - https://caf\u00e9.example/"), QStringLiteral("\u00c3")},
        {"bare URL style", 2, true, QStringLiteral("Examplehttp://example.org/"), QStringLiteral(" - http")},
    };
    for (const Row& row : rows) {
        // The conversion before this one gave the view the focus; without clearing it, the focus
        // check below would prove nothing.
        driver.view().clearFocus();
        driver.convert(file, row.style, row.removeDates);
        EXPECT_TRUE(driver.viewText().contains(row.shown))
            << row.what << ": " << driver.viewText().toStdString();
        EXPECT_FALSE(driver.viewText().contains(row.absent))
            << row.what << ": " << driver.viewText().toStdString();
        // Still 8 after the second and later rows: the lines are replaced, not appended to.
        EXPECT_EQ(window->ConvertedLines()->size(), 8u) << row.what;
        bool datesLeft = false;
        for (const std::string& line : *window->ConvertedLines())
            datesLeft |= line.find("ADD_DATE") != std::string::npos;
        EXPECT_EQ(datesLeft, !row.removeDates) << row.what;
        EXPECT_TRUE(driver.viewHasFocus()) << row.what;
        EXPECT_EQ(MessageBox::shownCount(), 0) << row.what;
    }
}

TEST_F(MainWindowTest, FailingConversionLeavesTheCursorNormalAndTheViewUnchanged)
{
    // Its text must survive the failures below. It is also the file that *.htm matches, so that
    // this name gets past the check for existence and fails only when opened.
    const QString shown = writeTestFile(dir.filePath("a-shown.htm"), smallExport());
    driver.convert(shown, 0);
    const QString text = driver.viewText();
    QByteArray tooLong;
    // One line more than the 16368 the document holds, so the failure comes at the very last one.
    // At 41 bytes a line this is 671129 bytes, which keeps long.txt below a megabyte.
    for (int i = 0; i < 16369; ++i)
        tooLong += "<DT><A HREF=\"http://example.org/\">x</A>\r\n";
    const QString longFile = writeTestFile(dir.filePath("long.txt"), tooLong);
    // Over a megabyte: converted on a thread of its own, whose failure must reach the handler.
    const QString largeFile =
        writeTestFile(dir.filePath("large.txt"), tooLong + QByteArray(1024 * 1024, ' ') + "\n");

    struct Row {
        const char* what;
        QString name;
        QString message;
        // How many lines remain after the failure: none when the file could not be opened, since
        // the earlier document's lines are gone by then, and those stored before the limit
        // otherwise.
        std::size_t linesLeft;
    };
    const Row rows[] = {
        {"wildcard passes the test, the open fails", dir.filePath("*.htm"), QStringLiteral("File not found."),
         0},
        {"more lines than the document holds", longFile, QStringLiteral("List index out of bounds."), 16368},
        {"the same in a file of over a megabyte", largeFile, QStringLiteral("List index out of bounds."),
         16368},
    };
    for (const Row& row : rows) {
        // Forgets the previous row's box, so that lastShown can only report this one. The answer
        // has to be queued before the conversion, because the box opens during it.
        MessageBox::reset();
        MessageBox::queueAnswer(QMessageBox::Ok);
        driver.convert(row.name, 0);
        const auto box = MessageBox::lastShown();
        ASSERT_TRUE(box) << row.what;
        EXPECT_EQ(box->text, row.message) << row.what;
        EXPECT_EQ(box->caption, Application::title()) << row.what;
        EXPECT_EQ(box->icon, QMessageBox::Critical) << row.what;
        EXPECT_EQ(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok)) << row.what;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << row.what;
        EXPECT_EQ(driver.viewText(), text) << row.what;
        EXPECT_EQ(window->ConvertedLines()->size(), row.linesLeft) << row.what;
        EXPECT_TRUE(window->isVisible()) << row.what;
    }
}

TEST_F(MainWindowTest, RestoreOriginalShowsTheFileUnconverted)
{
    const QString file = writeTestFile(dir.filePath("list.htm"), smallExport());
    // Style 1 puts "(http" into the view, so its absence after Restore Original shows that the
    // original has replaced the converted text.
    driver.convert(file, 1);
    const auto lines = driver.convertedLines();
    driver.view().clearFocus();
    driver.click("BT_Restore");
    EXPECT_TRUE(driver.viewText().contains(QStringLiteral("Example")));
    EXPECT_FALSE(driver.viewText().contains(QStringLiteral("(http")));
    // Restore Original reloads only the view; the converted lines stay as they were.
    EXPECT_EQ(driver.convertedLines(), lines);
    EXPECT_TRUE(driver.viewHasFocus());
}

TEST_F(MainWindowTest, RestoreOriginalEdgeCases)
{
    const QString shown = writeTestFile(dir.filePath("shown.htm"), "<p>shown before</p>");
    struct Row {
        const char* what;
        QString name;
        QString message; // empty: no box
        bool focusToView;
    };
    const Row rows[] = {
        {"empty name loads nothing, the view gets the focus", QString(), {}, true},
        {"missing file", dir.filePath("gone.htm"), "Can't locate file: " + dir.filePath("gone.htm") + ".",
         false},
        {"folder", dir.path(), "Can't locate file: " + dir.path() + ".", false},
    };
    for (const Row& row : rows) {
        // Each row starts from a known document. Loading it focuses the view, so the focus then
        // moves to the name field, and only the second click can bring it back.
        driver.setFileName(shown);
        driver.click("BT_Restore");
        driver.find<QWidget>("ED_HTMLFile")->setFocus();
        MessageBox::reset();
        MessageBox::queueAnswer(QMessageBox::Ok);
        driver.setFileName(row.name);
        driver.click("BT_Restore");
        EXPECT_EQ(driver.viewText(), QStringLiteral("shown before")) << row.what;
        // An empty name is no error and still moves the focus to the view; a name that cannot be
        // located leaves it where it was.
        EXPECT_EQ(driver.viewHasFocus(), row.focusToView) << row.what;
        if (row.message.isEmpty()) {
            EXPECT_EQ(MessageBox::shownCount(), 0) << row.what;
        } else {
            ASSERT_TRUE(MessageBox::lastShown()) << row.what;
            EXPECT_EQ(MessageBox::lastShown()->text, row.message) << row.what;
        }
    }
}

TEST_F(MainWindowTest, BrowseThenCancelChangesNothing)
{
    const QString shown = writeTestFile(dir.filePath("shown.htm"), "<p>shown before</p>");
    driver.setFileName(shown);
    driver.click("BT_Restore");
    driver.find<QWidget>("ED_HTMLFile")->setFocus();
    FileDialog::queueCancel();
    driver.click("BT_SetApp");
    EXPECT_EQ(FileDialog::shownCount(), 1);
    EXPECT_EQ(driver.find<QLineEdit>("ED_HTMLFile")->text(), shown);
    EXPECT_EQ(driver.viewText(), QStringLiteral("shown before"));
    // Cancel leaves the dialog's name at the pattern it started with, yet the view still gets the
    // focus.
    EXPECT_EQ(window->OpenDialog.FileName, QStringLiteral("*.htm;*.htm;"));
    EXPECT_TRUE(driver.viewHasFocus());
}

TEST_F(MainWindowTest, BrowseLoadsTheChosenFile)
{
    const QString file = writeTestFile(dir.filePath("list.htm"), smallExport());
    // Converted first, so that the missing " - http" below shows that Browse loads the file as it
    // is, and so that there are lines it must leave alone.
    driver.convert(file, 0);
    const auto lines = driver.convertedLines();
    FileDialog::queueFileName(file);
    driver.click("BT_SetApp");
    EXPECT_EQ(driver.find<QLineEdit>("ED_HTMLFile")->text(), file);
    EXPECT_EQ(window->OpenDialog.FileName, file);
    EXPECT_FALSE(driver.viewText().contains(QStringLiteral(" - http")));
    EXPECT_EQ(driver.convertedLines(), lines);
    EXPECT_TRUE(driver.viewHasFocus());
}

TEST_F(MainWindowTest, BrowseWithATypedMissingName)
{
    const QString shown = writeTestFile(dir.filePath("shown.htm"), "<p>shown before</p>");
    driver.setFileName(shown);
    driver.click("BT_Restore");
    driver.find<QWidget>("ED_HTMLFile")->setFocus();
    const QString missing = dir.filePath("typed.htm");
    FileDialog::queueFileName(missing);
    MessageBox::queueAnswer(QMessageBox::Ok);
    driver.click("BT_SetApp");
    // The typed name is put into the field even though no such file exists; only the view keeps
    // its old text and does not take the focus.
    EXPECT_EQ(driver.find<QLineEdit>("ED_HTMLFile")->text(), missing);
    ASSERT_TRUE(MessageBox::lastShown());
    EXPECT_EQ(MessageBox::lastShown()->text, "Can't locate file: " + missing + ".");
    EXPECT_EQ(driver.viewText(), QStringLiteral("shown before"));
    EXPECT_FALSE(driver.viewHasFocus());
}

TEST_F(MainWindowTest, RealExportsConvertAndShow)
{
    const QDir fixtures(QString::fromStdString(fixturesDir()));
    const QStringList files = fixtures.entryList({"*.htm", "*.html"}, QDir::Files, QDir::Name);
    // The exports may be absent on a machine, which skips the test and does not fail it.
    if (files.isEmpty())
        GTEST_SKIP() << missingFixtures("real bookmark exports (*.htm, *.html)");
    for (const QString& name : files) {
        driver.convert(fixtures.filePath(name), 0);
        EXPECT_EQ(MessageBox::shownCount(), 0) << name.toStdString();
        EXPECT_FALSE(driver.viewText().trimmed().isEmpty()) << name.toStdString();
        // A replacement character in the view would mean that bytes were decoded with the wrong
        // encoding.
        EXPECT_FALSE(driver.viewText().contains(QChar::ReplacementCharacter)) << name.toStdString();
    }
}

TEST_F(MainWindowTest, ExitClosesTheWindowAndFreesTheDocument)
{
    EXPECT_EQ(FM_Orvilane, window);
    driver.click("BT_Close");
    EXPECT_FALSE(window->isVisible());
    // Closing frees the lines but not the window object, which the test can still ask; an open
    // window without a document has an empty list here, not null.
    EXPECT_EQ(window->ConvertedLines(), nullptr);
}

} // namespace
