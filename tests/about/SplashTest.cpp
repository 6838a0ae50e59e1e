// The About window as a person meets it: shown over a working main window, ended by OK or by closing it.
#include "Splash.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

// Checks the About window both as it behaves while shown over a main window and as it looks when
// built alone. ShowAboutWindow blocks in an event loop of its own, so ShowAboutAndEnd first queues
// a callback that runs inside that loop, notes what it sees in a Seen, clicks at the main window
// and ends the About window. The tests of the command then run the pending deletions to see that
// the window is really gone. The AboutWindowDesign tests build TFM_Splash directly and compare its
// controls with tables of expected values.
const QString Description =
    QStringLiteral("Orvilane lists the entries in your bookmark files, include their \n"
                   "description AND their actual URL address. It may also set to \n"
                   "remove unwanted date information reside within the bookmark \n"
                   "file. This makes the distribution of HOTLIST much easier than \n"
                   "before. You may also use Orvilane as a quick HTML Viewer.");

// Stands in for the main window: a name field to see that nothing in it changes, a button that counts
// the clicks that reach it.
class StandInMainWindow : public QWidget
{
public:
    // Returns only after waiting for the window to be exposed, because ClickButton needs the
    // native window behind windowHandle(). The check is an EXPECT, as an ASSERT returns from its
    // function and cannot be used in a constructor.
    StandInMainWindow()
    {
        auto* layout = new QVBoxLayout(this);
        name->setText(QStringLiteral("bookmarks.htm"));
        layout->addWidget(name);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        setWindowTitle(QStringLiteral("Orvilane"));
        resize(558, 431);
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }

    // Clicks the button the way the window system delivers a person's click, so a modal window can stop it.
    void ClickButton()
    {
        // The click goes to the native window, so the button's centre must be given in the
        // window's coordinates and not in the button's own.
        const QPoint centre = button->mapTo(this, button->rect().center());
        QTest::mouseClick(windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    }

    // Both controls are created without a parent before the constructor's body runs. Adding them
    // to the layout makes them children of this window, which then deletes them.
    QLineEdit* name = new QLineEdit;
    QPushButton* button = new QPushButton(QStringLiteral("Convert"));
    int clicks = 0;
};

// What the test saw of the About window while its modal loop ran.
struct Seen {
    // A QPointer turns null when its window is destroyed, which is how the tests see the deletion.
    // It is also null when no About window was found.
    QPointer<TFM_Splash> window;
    bool visible = false;
    bool okVisible = false;
    bool modalOverAll = false;
    QPoint offCentre;
    int clicksThroughToMain = 0;
    // Stays -1 if the finished signal never came, which differs from Rejected (0), Accepted (1)
    // and NotEnded (-2).
    int result = -1;
};

using Ending = std::function<void(TFM_Splash&)>;

// The result the test gives a window that the ending left open.
constexpr int NotEnded = -2;

void ClickOk(TFM_Splash& window)
{
    QTest::mouseClick(window.BT_OK, Qt::LeftButton);
}
void CloseWindow(TFM_Splash& window)
{
    // QDialog treats being closed as a rejection, so this ends with Rejected, as Escape does.
    window.close();
}
void PressEscape(TFM_Splash& window)
{
    QTest::keyClick(&window, Qt::Key_Escape);
}
void PressEnter(TFM_Splash& window)
{
    // The key goes to the dialog and not to the button. QDialog answers Return by clicking its
    // default button, so this ends with Accepted only if OK is that button.
    QTest::keyClick(&window, Qt::Key_Return);
}

// Runs the About command; once its window is up, looks at it, tries to click the main window past it,
// then ends it the given way.
Seen ShowAboutAndEnd(StandInMainWindow& main, const Ending& end)
{
    Seen seen;
    // A zero timer fires only once an event loop runs, here the one inside ShowAboutWindow()
    // below, so it has to be queued before that call. The callback holds references to this
    // function's locals and arguments, which live on while the call blocks.
    QTimer::singleShot(0, [&] {
        TFM_Splash* window = FM_Splash;
        if (window == nullptr) {
            // Nothing to look at; still end the loop so the test reports instead of hanging.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        seen.window = window;
        seen.visible = window->isVisible();
        seen.okVisible = window->BT_OK->isVisible();
        // The distance between the two centres, with the title bar and borders counted as part of
        // the About window.
        seen.offCentre = window->frameGeometry().center() - window->screen()->availableGeometry().center();
        seen.modalOverAll =
            QApplication::activeModalWidget() == window && window->windowModality() == Qt::ApplicationModal;
        // Only the difference counts, as the main window may have been clicked in an earlier
        // showing.
        const int before = main.clicks;
        main.ClickButton();
        seen.clicksThroughToMain = main.clicks - before;
        // Connected before the ending runs, because the signal is sent while the window is being
        // ended.
        QObject::connect(window, &QDialog::finished, [&seen](int result) { seen.result = result; });
        // The ending may close the window but must not destroy it at once, as it is read again
        // just below.
        end(*window);
        // An ending that did not end the loop would leave the test hanging: end it and let the result show
        // it.
        if (window->isVisible())
            window->done(NotEnded);
    });
    // Blocks until the About window has ended; by then the callback has filled in seen.
    ShowAboutWindow();
    return seen;
}

// deleteLater() only posts an event, and a test body has no running event loop to deliver it. This
// delivers the pending deletions at once, for all objects.
void ReleaseDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
struct EndingRow {
    std::string name;
    Ending end;
    int result;
};

// GoogleTest finds this function by its name and the type of its argument, and uses it to show the
// parameter.
void PrintTo(const EndingRow& row, std::ostream* out)
{
    *out << row.name;
}

class AboutEnding : public testing::TestWithParam<EndingRow>
{
};

TEST_P(AboutEnding, ShowsModallyThenLeavesTheMainWindowUsableAndUnchanged)
{
    StandInMainWindow main;
    const QRect geometryBefore = main.geometry();

    const Seen seen = ShowAboutAndEnd(main, GetParam().end);

    // At this point the ended window still waits for its deferred deletion, so a null pointer
    // means that none was found. The check has to come before ReleaseDeferred().
    ASSERT_FALSE(seen.window.isNull()) << "no About window was up while the command ran";
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.okVisible);
    EXPECT_TRUE(seen.modalOverAll);
    // The distances across and down are added, so rounding may cost one pixel in one direction,
    // but one in each gives 2 and fails.
    EXPECT_LE(seen.offCentre.manhattanLength(), 1) << "the About window is not centred on the screen";
    EXPECT_EQ(seen.clicksThroughToMain, 0) << "the main window took a click while the About window was up";
    EXPECT_EQ(seen.result, GetParam().result);

    // The global pointer must be cleared as soon as the command returns, before the window itself
    // is deleted.
    EXPECT_EQ(FM_Splash, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ReleaseDeferred();
    EXPECT_TRUE(seen.window.isNull()) << "the About window outlived its showing";

    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(main.name->text(), QStringLiteral("bookmarks.htm"));
    EXPECT_EQ(main.geometry(), geometryBefore);
    main.ClickButton();
    // Exactly 1 also shows that the click made during the showing was dropped and not delivered
    // late.
    EXPECT_EQ(main.clicks, 1) << "the main window does not answer clicks after the About window";
}

INSTANTIATE_TEST_SUITE_P(Endings, AboutEnding,
                         testing::Values(EndingRow{"OkButton", ClickOk, QDialog::Accepted},
                                         EndingRow{"EnterKeyPressesOk", PressEnter, QDialog::Accepted},
                                         EndingRow{"CloseFromTitleBar", CloseWindow, QDialog::Rejected},
                                         EndingRow{"EscapeKey", PressEscape, QDialog::Rejected}),
                         [](const testing::TestParamInfo<EndingRow>& row) { return row.param.name; });

TEST(AboutTwice, EachShowingGetsAFreshWindow)
{
    StandInMainWindow main;

    // Leave a mark on the first window; a fresh window cannot carry it.
    const Seen first = ShowAboutAndEnd(main, [](TFM_Splash& window) {
        window.Memo1->setPlainText(QStringLiteral("scribbled"));
        window.BT_OK->setText(QStringLiteral("Gone"));
        ClickOk(window);
    });
    // Delete the first window before the second showing, so that the two cannot overlap.
    ReleaseDeferred();
    EXPECT_TRUE(first.window.isNull());

    // The texts are copied while the second window is up, as the checks on them come after it has
    // ended.
    QString memoSecondTime;
    QString okSecondTime;
    const Seen second = ShowAboutAndEnd(main, [&](TFM_Splash& window) {
        memoSecondTime = window.Memo1->toPlainText();
        okSecondTime = window.BT_OK->text();
        CloseWindow(window);
    });

    ASSERT_FALSE(second.window.isNull());
    EXPECT_TRUE(second.okVisible);
    EXPECT_EQ(memoSecondTime, Description);
    EXPECT_EQ(okSecondTime, QStringLiteral("OK"));
    EXPECT_EQ(FM_Splash, nullptr);
    ReleaseDeferred();
    EXPECT_TRUE(second.window.isNull());
    main.ClickButton();
    EXPECT_EQ(main.clicks, 1);
}

TEST(AboutWindowDesign, OkButtonIsHiddenUntilTheCommandShowsIt)
{
    TFM_Splash window;
    // A child of a hidden window is never visible, so without this call the next check would pass
    // whatever the button's own state.
    window.show();
    EXPECT_FALSE(window.BT_OK->isVisible());
    EXPECT_EQ(FM_Splash, nullptr) << "a window built outside the About command is not the shown one";
}

TEST(AboutWindowDesign, IsAFixedDialogWithOnlyACloseButton)
{
    TFM_Splash window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvilane"));
    EXPECT_EQ(window.size(), QSize(327, 316));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
}

struct PlaceRow {
    const char* name;
    QRect place;
};

TEST(AboutWindowDesign, ControlsSitWhereTheDesignPutsThem)
{
    // Each place is relative to the control's parent, so a control inside a panel is measured from
    // that panel's corner.
    const PlaceRow rows[] = {
        {"Panel1", {0, 0, 327, 316}},      {"ProductName", {85, 16, 99, 24}}, {"Version", {189, 24, 72, 13}},
        {"LB_Notice", {85, 39, 230, 26}},  {"LB_Email", {12, 75, 186, 13}},   {"Label1", {12, 88, 261, 13}},
        {"Memo1", {12, 104, 301, 161}},    {"BT_OK", {123, 276, 77, 27}},     {"Panel2", {16, 16, 65, 57}},
        {"ProgramIcon", {17, 12, 32, 32}},
    };
    TFM_Splash window;
    for (const PlaceRow& row : rows) {
        // Looks for the object name at any depth, so the names in the table must equal those set
        // on the controls.
        const auto* control = window.findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(control, nullptr) << row.name;
        EXPECT_EQ(control->geometry(), row.place) << row.name;
    }
}

struct TextRow {
    const char* name;
    std::function<QString(TFM_Splash&)> text;
    std::function<bool(const QString&)> holds;
};

// Text equal to the label alone is refused: "Home page: " fails, and at least one character must
// follow it.
bool StartsWithAndGoesOn(const QString& text, const QString& start)
{
    return text.startsWith(start) && text.size() > start.size();
}

TEST(AboutWindowDesign, ShowsNameVersionContactsAndDescription)
{
    const TextRow rows[] = {
        {"product name", [](TFM_Splash& w) { return w.ProductName->text(); },
         [](const QString& t) { return t == QStringLiteral("Orvilane"); }},
        {"version", [](TFM_Splash& w) { return w.Version->text(); },
         [](const QString& t) { return t == QStringLiteral("Version 2.1a"); }},
        {"e-mail follows its label", [](TFM_Splash& w) { return w.LB_Email->text(); },
         [](const QString& t) {
             return StartsWithAndGoesOn(t, QStringLiteral("Author email: ")) && t.contains('@');
         }},
        {"home page follows its label", [](TFM_Splash& w) { return w.Label1->text(); },
         [](const QString& t) { return StartsWithAndGoesOn(t, QStringLiteral("Home page: ")); }},
        {"notice has a text", [](TFM_Splash& w) { return w.LB_Notice->text(); },
         [](const QString& t) { return !t.trimmed().isEmpty(); }},
        {"description line by line", [](TFM_Splash& w) { return w.Memo1->toPlainText(); },
         [](const QString& t) { return t == Description; }},
    };
    TFM_Splash window;
    for (const TextRow& row : rows) {
        const QString text = row.text(window);
        EXPECT_TRUE(row.holds(text)) << row.name << ": \"" << text.toStdString() << '"';
    }
}

struct LookRow {
    const char* name;
    const char* family;
    int points;
    bool bold;
    QColor text;
};

TEST(AboutWindowDesign, LabelsUseTheDesignFontsAndColours)
{
    const QColor black(0, 0, 0);
    const LookRow rows[] = {
        {"ProductName", "MS Sans Serif", 14, true, black},
        {"Version", "MS Sans Serif", 8, true, black},
        {"LB_Notice", "MS Sans Serif", 8, false, QColor(0, 0, 0x80)},
        {"LB_Email", "MS Sans Serif", 8, false, black},
        {"Label1", "MS Sans Serif", 8, false, black},
        {"BT_OK", "MS Sans Serif", 8, true, black},
    };
    TFM_Splash window;
    EXPECT_EQ(window.font().family(), QStringLiteral("System"));
    for (const LookRow& row : rows) {
        const auto* control = window.findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(control, nullptr) << row.name;
        // family() gives the name that was asked for and not the font the system put in its place,
        // so this holds on machines without MS Sans Serif.
        EXPECT_EQ(control->font().family(), QString::fromLatin1(row.family)) << row.name;
        EXPECT_EQ(control->font().pointSize(), row.points) << row.name;
        EXPECT_EQ(control->font().bold(), row.bold) << row.name;
        // The colour is read through the role the control draws its text with, which can differ
        // between labels and buttons.
        EXPECT_EQ(control->palette().color(control->foregroundRole()), row.text) << row.name;
    }
}

struct BackgroundRow {
    const char* name;
    QColor colour;
};

TEST(AboutWindowDesign, PanelsAndNoticeFillTheirBackgrounds)
{
    const BackgroundRow rows[] = {
        {"Panel1", QColor(0xc0, 0xc0, 0xc0)},
        {"Panel2", QColor(0xff, 0xff, 0x00)},
        {"LB_Notice", QColor(0xc0, 0xc0, 0xc0)},
    };
    TFM_Splash window;
    for (const BackgroundRow& row : rows) {
        const auto* control = window.findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(control, nullptr) << row.name;
        // Both checks are needed: without autoFillBackground a child widget does not paint the
        // background colour its palette holds.
        EXPECT_TRUE(control->autoFillBackground()) << row.name;
        EXPECT_EQ(control->palette().color(control->backgroundRole()), row.colour) << row.name;
    }
    // Seen pixels, away from the bevels and the controls: silver around, yellow behind the icon.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab().toImage();
    // To the right of Version, which ends at x = 261, and above LB_Notice, which starts at y = 39.
    EXPECT_EQ(shot.pixelColor(300, 20), QColor(0xc0, 0xc0, 0xc0));
    // Panel2 has its corner at (16, 16), so this is the point (13, 20) inside it and (29, 36) in
    // the window.
    EXPECT_EQ(shot.pixelColor(16 + 13, 16 + 20), QColor(0xff, 0xff, 0x00));
}

TEST(AboutWindowDesign, DescriptionCannotBeEditedOrTabbedInto)
{
    TFM_Splash window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.Memo1->isReadOnly());
    EXPECT_EQ(window.Memo1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.Memo1->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(window.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(window.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The keys are sent straight to the memo, so this tests that it is read-only even without the
    // focus.
    QTest::keyClicks(window.Memo1, QStringLiteral("typed"));
    EXPECT_EQ(window.Memo1->toPlainText(), Description);
}

TEST(AboutWindowDesign, ProgramIconIsDrawn)
{
    TFM_Splash window;
    const QPixmap icon = window.ProgramIcon->pixmap();
    ASSERT_FALSE(icon.isNull()) << "the program icon did not load from the resources";
    EXPECT_EQ(icon.size(), QSize(32, 32));
    // The picture is on yellow, so its corner is yellow.
    EXPECT_EQ(icon.toImage().pixelColor(0, 31), QColor(0xff, 0xff, 0x00));
}

} // namespace
