#include "Mainfrm.h"

#include "Application.h"
#include "THTMLViewer.h"
#include "WindowTestSupport.h"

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
    void SetUp() override
    {
        SeamTest::SetUp();
        window = std::make_unique<TFM_Orvilane>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        SeamTest::TearDown();
    }

    template <typename Control> Control* Find(const char* name)
    {
        auto* control = window->findChild<Control*>(QString::fromLatin1(name));
        if (!control)
            ADD_FAILURE() << "no control " << name;
        return control;
    }
    THTMLViewer* View() { return Find<THTMLViewer>("HTMLViewer"); }
    QString ViewText() { return View()->FullDocument().toPlainText(); }
    void Click(const char* button) { QTest::mouseClick(Find<QAbstractButton>(button), Qt::LeftButton); }
    void SetName(const QString& name) { Find<QLineEdit>("ED_HTMLFile")->setText(name); }
    void Convert(const QString& name, int style, bool removeDates = false)
    {
        SetName(name);
        Find<QComboBox>("CB_Style")->setCurrentIndex(style);
        Find<QCheckBox>("CHK_RemoveDate")->setChecked(removeDates);
        Click("BT_Convert");
    }
    std::vector<std::string> Converted()
    {
        return {window->ConvertedLines()->begin(), window->ConvertedLines()->end()};
    }
    // The room a control's caption needs: the text, a glyph and the control's own margins.
    static int CaptionWidth(QWidget* control)
    {
        QString text = control->property("text").toString();
        text.remove(u'&');
        int width = control->fontMetrics().horizontalAdvance(text);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            if (!button->icon().isNull())
                width += button->iconSize().width() + 4;
            width += qobject_cast<QCheckBox*>(control) ? 20 : 8;
        }
        return width;
    }
    bool ViewHasFocus() { return window->focusWidget() == View(); }

    std::unique_ptr<TFM_Orvilane> window;
};

TEST_F(MainWindowTest, FollowsTheDesign)
{
    struct Row {
        const char* name;
        QRect place;
        QString caption;
        QString hint; // a shown hint; empty where none is shown
    };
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
        auto* control = Find<QWidget>(row.name);
        ASSERT_TRUE(control) << row.name;
        if (qobject_cast<QLabel*>(control)) {
            // Labels grow to their captions from the design's place.
            EXPECT_EQ(control->pos(), row.place.topLeft()) << row.name;
            EXPECT_GE(control->width(), row.place.width()) << row.name;
            EXPECT_EQ(control->height(), row.place.height()) << row.name;
        } else {
            EXPECT_EQ(control->geometry(), row.place) << row.name;
        }
        EXPECT_LE(CaptionWidth(control), control->width()) << row.name << ": caption clipped";
        EXPECT_EQ(control->property("text").toString(), row.caption) << row.name;
        EXPECT_EQ(control->toolTip(), row.hint) << row.name;
    }
    EXPECT_EQ(Find<QWidget>("BT_Convert")->property("Hint").toString(), QStringLiteral("Convert Bookmark"));
    EXPECT_EQ(Find<QLabel>("Label1")->buddy(), Find<QWidget>("CB_Style"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvilane"));
    EXPECT_EQ(window->size(), QSize(550, 404));
    EXPECT_EQ(Find<QWidget>("Panel1")->geometry(), QRect(0, 0, 550, 121));
    EXPECT_EQ(View()->geometry(), QRect(0, 121, 550, 242));
    EXPECT_EQ(Find<QWidget>("Panel2")->geometry(), QRect(0, 363, 550, 41));
    EXPECT_EQ(window->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(QFontInfo(window->font()).family(), QStringLiteral("Liberation Sans"));
}

TEST_F(MainWindowTest, StartsEmptyWithTheFirstStyle)
{
    auto* style = Find<QComboBox>("CB_Style");
    EXPECT_EQ(style->currentIndex(), 0);
    EXPECT_EQ(style->currentText(), QStringLiteral("- Bookmark URL"));
    EXPECT_EQ(style->itemText(1), QStringLiteral("(Bookmark URL)"));
    EXPECT_FALSE(style->isEditable());
    EXPECT_FALSE(Find<QCheckBox>("CHK_RemoveDate")->isChecked());
    EXPECT_TRUE(Find<QLineEdit>("ED_HTMLFile")->text().isEmpty());
    EXPECT_TRUE(ViewText().isEmpty());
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
    QWidget* at = Find<QWidget>("ED_HTMLFile");
    do {
        if (at->focusPolicy() & Qt::TabFocus)
            order << at->objectName();
        at = at->nextInFocusChain();
    } while (at != Find<QWidget>("ED_HTMLFile") && order.size() < 30);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(Find<QWidget>("BT_SetApp")->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowTest, ViewFillsTheSpaceBetweenTheBandsAsTheWindowGrows)
{
    window->resize(800, 600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return View()->geometry() == QRect(0, 121, 800, 600 - 121 - 41); }))
        << "view at " << View()->geometry().width() << "x" << View()->geometry().height();
}

TEST_F(MainWindowTest, AcceleratorsReachTheirControls)
{
    const QString file = WriteTestFile(dir, "list.htm", SmallExport());
    SetName(file);
    QTest::keyClick(window->windowHandle(), Qt::Key_C, Qt::AltModifier);
    // A mnemonic presses its button visibly, so the click comes a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->ConvertedLines()->size() == 8u; }));
    QTest::keyClick(window->windowHandle(), Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(window->focusWidget(), Find<QWidget>("CB_Style"));
}

TEST_F(MainWindowTest, ConvertNowDoesNothingWithoutAFile)
{
    const QString shown = WriteTestFile(dir, "shown.htm", SmallExport());
    Convert(shown, 0);
    const auto lines = Converted();
    const QString text = ViewText();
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
        Convert(row.name, 1);
        EXPECT_EQ(Converted(), lines) << row.what;
        EXPECT_EQ(ViewText(), text) << row.what;
        EXPECT_EQ(MessageBox::ShownCount(), 0) << row.what;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << row.what;
    }
}

TEST_F(MainWindowTest, ConvertNowShowsTheConvertedDocument)
{
    const QString file = WriteTestFile(dir, "list.htm", SmallExport());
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
        View()->clearFocus();
        Convert(file, row.style, row.removeDates);
        EXPECT_TRUE(ViewText().contains(row.shown)) << row.what << ": " << ViewText().toStdString();
        EXPECT_FALSE(ViewText().contains(row.absent)) << row.what << ": " << ViewText().toStdString();
        EXPECT_EQ(window->ConvertedLines()->size(), 8u) << row.what;
        bool datesLeft = false;
        for (const std::string& line : *window->ConvertedLines())
            datesLeft |= line.find("ADD_DATE") != std::string::npos;
        EXPECT_EQ(datesLeft, !row.removeDates) << row.what;
        EXPECT_TRUE(ViewHasFocus()) << row.what;
        EXPECT_EQ(MessageBox::ShownCount(), 0) << row.what;
    }
}

TEST_F(MainWindowTest, FailingConversionLeavesTheCursorNormalAndTheViewUnchanged)
{
    const QString shown = WriteTestFile(dir, "a-shown.htm", SmallExport());
    Convert(shown, 0);
    const QString text = ViewText();
    QByteArray tooLong;
    for (int i = 0; i < 16369; ++i)
        tooLong += "<DT><A HREF=\"http://example.org/\">x</A>\r\n";
    const QString longFile = WriteTestFile(dir, "long.txt", tooLong);

    struct Row {
        const char* what;
        QString name;
        QString message;
        std::size_t linesLeft;
    };
    const Row rows[] = {
        {"wildcard passes the test, the open fails", dir.filePath("*.htm"), QStringLiteral("File not found."),
         0},
        {"more lines than the document holds", longFile, QStringLiteral("List index out of bounds."), 16368},
    };
    for (const Row& row : rows) {
        MessageBox::Reset();
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        Convert(row.name, 0);
        const auto box = MessageBox::LastShown();
        ASSERT_TRUE(box) << row.what;
        EXPECT_EQ(box->text, row.message) << row.what;
        EXPECT_EQ(box->caption, Application::Title()) << row.what;
        EXPECT_EQ(box->icon, QMessageBox::Critical) << row.what;
        EXPECT_EQ(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok)) << row.what;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << row.what;
        EXPECT_EQ(ViewText(), text) << row.what;
        EXPECT_EQ(window->ConvertedLines()->size(), row.linesLeft) << row.what;
        EXPECT_TRUE(window->isVisible()) << row.what;
    }
}

TEST_F(MainWindowTest, RestoreOriginalShowsTheFileUnconverted)
{
    const QString file = WriteTestFile(dir, "list.htm", SmallExport());
    Convert(file, 1);
    const auto lines = Converted();
    View()->clearFocus();
    Click("BT_Restore");
    EXPECT_TRUE(ViewText().contains(QStringLiteral("Example")));
    EXPECT_FALSE(ViewText().contains(QStringLiteral("(http")));
    EXPECT_EQ(Converted(), lines);
    EXPECT_TRUE(ViewHasFocus());
}

TEST_F(MainWindowTest, RestoreOriginalEdgeCases)
{
    const QString shown = WriteTestFile(dir, "shown.htm", "<p>shown before</p>");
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
        SetName(shown);
        Click("BT_Restore");
        Find<QWidget>("ED_HTMLFile")->setFocus();
        MessageBox::Reset();
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        SetName(row.name);
        Click("BT_Restore");
        EXPECT_EQ(ViewText(), QStringLiteral("shown before")) << row.what;
        EXPECT_EQ(ViewHasFocus(), row.focusToView) << row.what;
        if (row.message.isEmpty()) {
            EXPECT_EQ(MessageBox::ShownCount(), 0) << row.what;
        } else {
            ASSERT_TRUE(MessageBox::LastShown()) << row.what;
            EXPECT_EQ(MessageBox::LastShown()->text, row.message) << row.what;
        }
    }
}

TEST_F(MainWindowTest, BrowseThenCancelChangesNothing)
{
    const QString shown = WriteTestFile(dir, "shown.htm", "<p>shown before</p>");
    SetName(shown);
    Click("BT_Restore");
    Find<QWidget>("ED_HTMLFile")->setFocus();
    FileDialog::SetNextCancel();
    Click("BT_SetApp");
    EXPECT_EQ(FileDialog::ShownCount(), 1);
    EXPECT_EQ(Find<QLineEdit>("ED_HTMLFile")->text(), shown);
    EXPECT_EQ(ViewText(), QStringLiteral("shown before"));
    EXPECT_EQ(window->OpenDialog.FileName, QStringLiteral("*.htm;*.htm;"));
    EXPECT_TRUE(ViewHasFocus());
}

TEST_F(MainWindowTest, BrowseLoadsTheChosenFile)
{
    const QString file = WriteTestFile(dir, "list.htm", SmallExport());
    Convert(file, 0);
    const auto lines = Converted();
    FileDialog::SetNextFileName(file);
    Click("BT_SetApp");
    EXPECT_EQ(Find<QLineEdit>("ED_HTMLFile")->text(), file);
    EXPECT_EQ(window->OpenDialog.FileName, file);
    EXPECT_FALSE(ViewText().contains(QStringLiteral(" - http")));
    EXPECT_EQ(Converted(), lines);
    EXPECT_TRUE(ViewHasFocus());
}

TEST_F(MainWindowTest, BrowseWithATypedMissingName)
{
    const QString shown = WriteTestFile(dir, "shown.htm", "<p>shown before</p>");
    SetName(shown);
    Click("BT_Restore");
    Find<QWidget>("ED_HTMLFile")->setFocus();
    const QString missing = dir.filePath("typed.htm");
    FileDialog::SetNextFileName(missing);
    MessageBox::SetNextAnswer(QMessageBox::Ok);
    Click("BT_SetApp");
    EXPECT_EQ(Find<QLineEdit>("ED_HTMLFile")->text(), missing);
    ASSERT_TRUE(MessageBox::LastShown());
    EXPECT_EQ(MessageBox::LastShown()->text, "Can't locate file: " + missing + ".");
    EXPECT_EQ(ViewText(), QStringLiteral("shown before"));
    EXPECT_FALSE(ViewHasFocus());
}

TEST_F(MainWindowTest, RealExportsConvertAndShow)
{
    const QDir fixtures(QStringLiteral(ORVILANE_FIXTURES_DIR));
    const QStringList files = fixtures.entryList({"*.htm", "*.html"}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        GTEST_SKIP() << "no real exports in " << ORVILANE_FIXTURES_DIR;
    for (const QString& name : files) {
        Convert(fixtures.filePath(name), 0);
        EXPECT_EQ(MessageBox::ShownCount(), 0) << name.toStdString();
        EXPECT_FALSE(ViewText().trimmed().isEmpty()) << name.toStdString();
        EXPECT_FALSE(ViewText().contains(QChar::ReplacementCharacter)) << name.toStdString();
    }
}

TEST_F(MainWindowTest, ExitClosesTheWindowAndFreesTheDocument)
{
    EXPECT_EQ(FM_Orvilane, window.get());
    Click("BT_Close");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->ConvertedLines(), nullptr);
}

} // namespace
