/*
 * Drives the find bar by keys, typing and button clicks and compares its match count, its status
 * text and the view's selection and marks. The fixture's convert() or a button loads a document,
 * open() brings up the bar and types, and the status and selection then tell which match is
 * current. Many tests use a list with one title in three different cases, so the selected text
 * alone identifies the match. Table rows often run in sequence on one window, each starting from
 * the match the row before ended on, so their order matters. Long documents get tests of their
 * own, because loading, layout and the texts of further parts may lag behind the search.
 */
#include "FeatureWindow.h"

#include "FindBar.h"
#include "SampleBookmarks.h"
#include "ViewLoader.h"

#include <QClipboard>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>

#include <functional>

namespace {

class FindBarTest : public FeatureWindowTest
{
protected:
    FindBar* bar() { return find<FindBar>("FindBar"); }
    QLineEdit* field() { return find<QLineEdit>("ED_Find"); }
    QString shown() { return find<QLabel>("LB_FindStatus")->text(); }
    QString selected() { return view()->textCursor().selectedText(); }
    // Goes through the window's shortcut and not a method of the bar. When the field still holds
    // an earlier search, the typed text has to replace it: the test with two passes over a long
    // document counts on that.
    void open(const QString& text)
    {
        key(Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(field(), text);
    }
};

TEST_F(FindBarTest, CtrlFOpensTheBarWithTheFocusInItsFieldWhereverTheFocusIs)
{
    convert(writeFile("list.htm", repeatedTitles()));
    // The key is sent to the window, so a control that kept Ctrl+F for itself would fail here.
    // Escape at the end of a pass makes the next one start with the bar closed.
    for (const char* focused : {"ED_HTMLFile", "CB_Style", "CHK_RemoveDate", "BT_Print", "HTMLViewer"}) {
        find<QWidget>(focused)->setFocus();
        key(Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(bar()->isVisible()) << focused;
        EXPECT_EQ(window->focusWidget(), field()) << focused;
        key(Qt::Key_Escape);
        EXPECT_FALSE(bar()->isVisible()) << focused;
    }
}

TEST_F(FindBarTest, CountsMatchesCaseInsensitivelyAndWrapsAround)
{
    convert(writeFile("list.htm", repeatedTitles()));
    open(QStringLiteral("alpha NEWS"));
    EXPECT_EQ(bar()->matchCount(), 3);
    EXPECT_EQ(shown(), QStringLiteral("1 of 3"));
    EXPECT_EQ(selected(), QStringLiteral("Alpha news"));

    // Each key, typed into the field or pressed anywhere in the window, and where it leads.
    struct Row {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool inField;
        QString shown;
        QString selected;
    };
    // The current match moves 1, 2, 3, then wraps to 1, back to 3, on to 1, back to 3 and back to
    // 2. A row added in the middle shifts what all later rows expect.
    const Row rows[] = {
        {"Enter goes to the next", Qt::Key_Return, Qt::NoModifier, true, "2 of 3", "ALPHA news"},
        {"keypad Enter too", Qt::Key_Enter, Qt::KeypadModifier, true, "3 of 3", "alpha news"},
        {"Enter after the last wraps to the first", Qt::Key_Return, Qt::NoModifier, true, "1 of 3",
         "Alpha news"},
        {"Shift+Enter before the first wraps to the last", Qt::Key_Return, Qt::ShiftModifier, true, "3 of 3",
         "alpha news"},
        {"F3 in the view wraps forward", Qt::Key_F3, Qt::NoModifier, false, "1 of 3", "Alpha news"},
        {"Shift+F3 in the view wraps back", Qt::Key_F3, Qt::ShiftModifier, false, "3 of 3", "alpha news"},
        {"Shift+F3 goes back one", Qt::Key_F3, Qt::ShiftModifier, false, "2 of 3", "ALPHA news"},
    };
    for (const Row& row : rows) {
        if (row.inField) {
            QTest::keyClick(field(), row.key, row.modifiers);
        } else {
            // The focus leaves the field, so F3 has to work as a key of the window and not just of
            // the field.
            view()->setFocus();
            key(row.key, row.modifiers);
        }
        EXPECT_EQ(shown(), row.shown) << row.what;
        EXPECT_EQ(selected(), row.selected) << row.what;
    }
}

TEST_F(FindBarTest, F3AfterEscapeGoesOnFromTheMatchTheBarWasClosedOn)
{
    const QString file = writeFile("list.htm", repeatedTitles());
    convert(file);
    open(QStringLiteral("alpha news"));
    ASSERT_EQ(shown(), QStringLiteral("1 of 3"));
    struct Row {
        const char* what;
        // Runs between Escape and F3, so a row can change the document while the bar is closed.
        std::function<void()> whileClosed;
        Qt::KeyboardModifiers modifiers;
        QString shown;
        QString selected;
    };
    // From match 1 the rows lead to 2, 3 and back to 2. Going on from there would give 3, so "1 of
    // 3" after the new conversion shows that the old position was dropped.
    const Row rows[] = {
        {"F3 goes to the next", [] {}, Qt::NoModifier, "2 of 3", "ALPHA news"},
        {"and again", [] {}, Qt::NoModifier, "3 of 3", "alpha news"},
        {"Shift+F3 goes to the one before", [] {}, Qt::ShiftModifier, "2 of 3", "ALPHA news"},
        {"after a new document F3 searches it afresh", [&] { convert(file); }, Qt::NoModifier, "1 of 3",
         "Alpha news"},
    };
    for (const Row& row : rows) {
        key(Qt::Key_Escape);
        ASSERT_FALSE(bar()->isVisible()) << row.what;
        row.whileClosed();
        key(Qt::Key_F3, row.modifiers);
        EXPECT_TRUE(bar()->isVisible()) << row.what;
        EXPECT_EQ(window->focusWidget(), field()) << row.what;
        EXPECT_EQ(shown(), row.shown) << row.what;
        EXPECT_EQ(selected(), row.selected) << row.what;
        EXPECT_EQ(view()->extraSelections().size(), 3) << row.what << ": the marks come back";
    }
}

TEST_F(FindBarTest, MarksEveryMatchOnScreenAndSaysWhenNothingIsFound)
{
    convert(writeFile("list.htm", repeatedTitles()));
    struct Row {
        const char* what;
        QString typed;
        int count;
        QString shown;
    };
    // The folder title "News" and the three titles with "news" make 4, and the five addresses make
    // 5. An empty field is not a failed search: it has no matches but also no "Not found".
    const Row rows[] = {
        {"title in three cases", "alpha news", 3, "1 of 3"},
        {"part of every URL", ".example/", 5, "1 of 5"},
        {"folder title", "news", 4, "1 of 4"},
        {"nothing", "zeta", 0, "Not found"},
        {"empty field", "", 0, ""},
    };
    for (const Row& row : rows) {
        key(Qt::Key_F, Qt::ControlModifier);
        // Set in one go and not typed, so the former text is replaced whole and the empty row is a
        // change too.
        field()->setText(row.typed);
        EXPECT_EQ(bar()->matchCount(), row.count) << row.what;
        EXPECT_EQ(shown(), row.shown) << row.what;
        const auto marks = view()->extraSelections();
        EXPECT_EQ(marks.size(), row.count) << row.what;
        for (const auto& mark : marks)
            EXPECT_EQ(mark.cursor.selectedText().toLower(), row.typed.toLower()) << row.what;
    }
}

TEST_F(FindBarTest, EscapeClosesTheBarAndCopyToClipboardTakesJustTheMatch)
{
    convert(writeFile("list.htm", repeatedTitles()));
    open(QStringLiteral("alpha news"));
    // Moves on to the second match. Its capitals differ from both the typed text and the first
    // match, so the clipboard check shows that the document's own text was copied.
    QTest::keyClick(field(), Qt::Key_Return);
    key(Qt::Key_Escape);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_TRUE(view()->extraSelections().isEmpty()) << "the marks go";
    EXPECT_EQ(selected(), QStringLiteral("ALPHA news")) << "the current match stays selected";
    EXPECT_EQ(view()->geometry(), QRect(0, 121, 550, 242)) << "the view gets its room back";

    MessageBox::queueAnswer(QMessageBox::Ok);
    click("BitBtn1");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ALPHA news"));
}

TEST_F(FindBarTest, TheCloseButtonClosesTheBar)
{
    convert(writeFile("list.htm", repeatedTitles()));
    open(QStringLiteral("beta"));
    // QRect::bottom() is the last row inside, hence the + 1: a view at y 121 with height 242 has
    // its bottom at 362, and the next widget starts at 363. The two checks together allow neither
    // a gap nor an overlap between view, bar and panel.
    EXPECT_EQ(bar()->geometry().bottom() + 1, find<QWidget>("Panel2")->y()) << "the bar sits under the view";
    EXPECT_EQ(view()->geometry().bottom() + 1, bar()->y());
    click("BT_FindClose");
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(selected(), QStringLiteral("Beta"));
    EXPECT_TRUE(view()->hasFocus());
}

TEST_F(FindBarTest, SearchesFromTheTopOfTheVisiblePart)
{
    // Every tenth of the 300 titles has the word, which makes 30 matches spread evenly above and
    // below the middle.
    const QByteArray lines = QByteArray::fromStdString(numberedBookmarks({
        .count = 300,
        .first = 0,
        .url = "http://example.org/",
        .title = [](std::size_t n) { return "Entry " + std::to_string(n) + (n % 10 == 0 ? " needle" : ""); },
    }));
    convert(writeFile("long.htm", lines));
    view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->maximum() / 2);
    // The start of the topmost visible block is noted before the search, since selecting a match
    // may scroll the view.
    const int top = view()->cursorForPosition(QPoint(0, 0)).block().position();
    open(QStringLiteral("needle"));
    ASSERT_EQ(bar()->matchCount(), 30);
    ASSERT_GT(bar()->currentMatch(), 0) << "the view was scrolled past the first match";
    EXPECT_GE(view()->textCursor().selectionStart(), top);
    // One step back must land above the noted top. With the check before it, this proves that the
    // search took the first match from the top down and not some later one.
    QTest::keyClick(field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_LT(view()->textCursor().selectionStart(), top) << "the match before lies above the top";
}

TEST_F(FindBarTest, ANewDocumentIsCountedAgainWhileTheBarIsOpen)
{
    const QString repeated = writeFile("list.htm", repeatedTitles());
    const QString once = writeFile("once.htm", "<DT><A HREF=\"http://example.org/\">Alpha news</A>\n"
                                               "<DT><A HREF=\"http://example.com/\">Beta</A>\n");
    convert(repeated);
    open(QStringLiteral("alpha news"));
    ASSERT_EQ(shown(), QStringLiteral("1 of 3"));

    struct Row {
        const char* what;
        const char* button;
        QString name;
        QString shown;
    };
    // The files alternate, so the count goes from 3 to 1, to 3 and to 1 again. A count left over
    // from the former document fails in every row.
    const Row rows[] = {
        {"Convert Now", "BT_Convert", once, "1 of 1"},
        {"Restore Original", "BT_Restore", repeated, "1 of 3"},
        {"Browse", "BT_SetApp", once, "1 of 1"},
    };
    for (const Row& row : rows) {
        // The name is given both ways, as Browse asks the file dialog while the other two buttons
        // read the field.
        nameField()->setText(row.name);
        FileDialog::queueFileName(row.name);
        click(row.button);
        view()->FinishLoading();
        EXPECT_EQ(shown(), row.shown) << row.what;
        EXPECT_EQ(view()->extraSelections().size(), bar()->matchCount()) << row.what;
        // A cursor stays bound to the document it was made for, so the right number of marks is
        // not enough: they must lie in the document now on view.
        for (const auto& mark : view()->extraSelections())
            EXPECT_EQ(mark.cursor.document(), view()->document())
                << row.what << ": a mark of the old document";
    }
}

TEST_F(FindBarTest, ALongDocumentIsSearchedWhole)
{
    // Twice the limit for loading in the background, with the word once in each title, so a search
    // of only the first portion would give too low a count.
    const QByteArray lines = QByteArray::fromStdString(numberedBookmarks({
        .count = static_cast<std::size_t>(ViewLoader::BackgroundLoadLines) * 2,
        .first = 0,
        .url = "http://example.org/",
        .title = [](std::size_t n) { return "Entry " + std::to_string(n); },
    }));
    nameField()->setText(writeFile("long.htm", lines));
    // The button is clicked directly because convert() would wait for loading to finish. Here the
    // search may start while lines are still being added.
    click("BT_Convert");
    open(QStringLiteral("entry"));
    EXPECT_EQ(bar()->matchCount(), ViewLoader::BackgroundLoadLines * 2);
}

// Far down a long document just shown, the view's layout has not got there yet: the count comes
// at once, and the match is selected and scrolled to when the layout reaches it, or at once when
// the bar is closed before then.
TEST_F(FindBarTest, AMatchFarDownALongDocumentIsSelectedWhenTheLayoutGetsThere)
{
    const QString name = writeFile("longest.htm", bookmarkExport(16000));
    // The first pass leaves the bar open until the match is selected, the second closes it while
    // the layout is still behind. Both must end with the same selection.
    for (const bool closeAtOnce : {false, true}) {
        nameField()->setText(name);
        click("BT_Convert");
        view()->FinishLoading();
        const QTextBlock far =
            view()->document()->findBlockByLineNumber(view()->document()->lineCount() - 20);
        // A block that has not been laid out has no lines. If the layout were already this far,
        // the test would pass without trying the delayed selection.
        ASSERT_EQ(far.layout()->lineCount(), 0) << "the test needs a part not yet laid out";
        open(QStringLiteral("bookmark 15990 -"));
        EXPECT_EQ(bar()->matchCount(), 1);
        EXPECT_EQ(shown(), u"1 of 1");
        if (closeAtOnce)
            key(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return selected() == u"Bookmark 15990 -"; }, 10000))
            << (closeAtOnce ? "closed at once" : "left open");
        EXPECT_TRUE(view()->viewport()->rect().contains(view()->cursorRect())) << "scrolled into view";
        // The second pass has closed the bar already; the first does it here, so that the next
        // search opens it afresh.
        if (!closeAtOnce)
            key(Qt::Key_Escape);
    }
}

// A text shown in parts is searched whole once the view has every part's text: F3 and Shift+F3
// bring the part of the next match on view and select it there.
TEST_F(FindBarTest, ATextShownInPartsIsSearchedWhole)
{
    QByteArray rules = "<DL><p>\n";
    // A marker comes before every 12,500th rule, at i = 0, 12500 and so on up to 87500, which
    // gives markers 0 to 7. At 25,000 blocks a part that is about two markers in each.
    for (int i = 0; i < 100000; ++i) {
        if (i % 12500 == 0)
            rules += "<P>marker " + QByteArray::number(i / 12500) + "</P>";
        rules += "<HR>";
    }
    // The spy is in place before loading, so part texts made too early would be counted as well.
    QSignalSpy texts(view(), &THTMLViewer::PartTextsReady);
    nameField()->setText(writeFile("rules.htm", rules));
    click("BT_Restore");
    view()->FinishLoading();
    ASSERT_GT(view()->PartCount(), 3);
    QTest::qWait(200);
    EXPECT_EQ(texts.count(), 0) << "made only once find asks";

    // The marker selected, and the part it is in on view.
    const auto expectSelected = [&](int marker) {
        // The selected word is the same for every marker, so the text of its block has to tell
        // them apart. The wait is long because the part may have to be loaded first.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return view()->textCursor().block().text() == QStringLiteral("marker %1").arg(marker); },
            30000))
            << "marker " << marker << ", part " << view()->PartIndex();
        EXPECT_EQ(selected(), u"marker");
        EXPECT_EQ(shown(), QStringLiteral("%1 of 8").arg(marker + 1));
    };
    open(QStringLiteral("marker"));
    // The signal may have come while open() was typing. Waiting then would be for a second signal,
    // so the count is looked at first.
    ASSERT_TRUE(texts.count() > 0 || texts.wait(60000));
    EXPECT_EQ(bar()->matchCount(), 8);
    expectSelected(0);
    for (int marker = 1; marker < 8; ++marker) {
        key(Qt::Key_F3);
        expectSelected(marker);
    }
    // Marker 7 stands at about block 87,500, and 87,500 / 25,000 rounds down to 3.
    EXPECT_EQ(view()->PartIndex(), 3) << "25,000 blocks a part";
    // Wrapping must cross parts as well: forward from the last marker to part 0, then back again
    // to the last.
    key(Qt::Key_F3);
    expectSelected(0);
    EXPECT_EQ(view()->PartIndex(), 0);
    key(Qt::Key_F3, Qt::ShiftModifier);
    expectSelected(7);

    // Another part brought on view by hand keeps the count; the matches in it are marked.
    QTest::keyClick(view(), Qt::Key_PageUp, Qt::ControlModifier);
    // The index alone is not enough to wait for, as the part may still be loading when it changes.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view()->PartIndex() == 2 && !view()->IsLoadingInBackground(); }, 30000));
    EXPECT_EQ(bar()->matchCount(), 8);
    // Marker 5 belongs to this part too, but some 12,500 rules further down and far off the
    // screen, so it has no mark.
    EXPECT_EQ(view()->extraSelections().size(), 1) << "marker 4, at the top of the part";
    // A narrower search while another part is on view must again count over the whole text, and
    // then select its single match.
    field()->setText(QStringLiteral("marker 5"));
    EXPECT_EQ(bar()->matchCount(), 1);
    EXPECT_EQ(shown(), u"1 of 1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected() == u"marker 5"; }, 30000));
}

TEST_F(FindBarTest, ClosedItLeavesTheWindowAsDesigned)
{
    EXPECT_FALSE(bar()->isVisible());
    // The same rectangle is expected after Escape in the test above, so a change of the design has
    // to be made in both places.
    EXPECT_EQ(view()->geometry(), QRect(0, 121, 550, 242));
    EXPECT_EQ(field()->focusPolicy(), Qt::NoFocus) << "out of the tab order";
}

} // namespace
