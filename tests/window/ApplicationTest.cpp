/*
 * Checks the program's title, its font substitutions and the box that reports errors. The error
 * tests run a handler through RunHandler, or send an event to an object that throws, and then ask
 * MessageBox what was shown. An answer is queued before each expected box, because the box comes
 * up and is answered within the call under test.
 */
#include "Application.h"
#include "PlatformError.h"

#include "ConversionErrors.h"
#include "SeamTest.h"

#include <QEvent>
#include <QFont>

#include <functional>

namespace {

// Folder and last extension are dropped, then the first letter is made upper case and the rest
// lower: "my.tool.bin" becomes "My.tool". An empty path gives an empty title.
TEST(ApplicationTitleTest, IsTheProgramFileNameInTitleCase)
{
    struct Row {
        const char* what;
        QString programFile;
        QString title;
    };
    const Row rows[] = {
        {"nominal: installed program", QStringLiteral("/usr/bin/orvilane"), QStringLiteral("Orvilane")},
        {"nominal: upper-case name with extension", QStringLiteral("C/ORVILANE.EXE"),
         QStringLiteral("Orvilane")},
        {"nominal: mixed case", QStringLiteral("bin/OrViLaNe"), QStringLiteral("Orvilane")},
        {"robustness: only the last extension goes", QStringLiteral("my.tool.bin"),
         QStringLiteral("My.tool")},
        {"robustness: no name", QString(), QString()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Application::titleFromProgramFile(row.programFile), row.title) << row.what;
}

TEST(ApplicationTest, MapsTheDesignFacesToLiberationSans)
{
    // QFont::substitute returns the name it was given when there is no substitute, so a lost
    // mapping fails the comparison. Lower-casing both sides leaves the spelling of the family name
    // free.
    EXPECT_EQ(QFont::substitute(QStringLiteral("MS Sans Serif")).toLower(),
              QStringLiteral("liberation sans"));
    EXPECT_EQ(QFont::substitute(QStringLiteral("System")).toLower(), QStringLiteral("liberation sans"));
}

class ErrorBoxTest : public SeamTest
{
};

TEST_F(ErrorBoxTest, ShowsEveryHandlerErrorInTheStandardBox)
{
    struct Row {
        const char* what;
        std::function<void()> handler;
        QString text;
    };
    // Each expected text ends in a full stop that the thrown message lacks, so the box adds it.
    // InOutError carries only a number, and 2 has to come out as "File not found."
    const Row rows[] = {
        {"platform error", [] { throw PlatformError("Can't locate file: a.htm"); },
         QStringLiteral("Can't locate file: a.htm.")},
        {"engine error", [] { throw InOutError(2); }, QStringLiteral("File not found.")},
        {"list limit", [] { throw ListIndexError(); }, QStringLiteral("List index out of bounds.")},
        {"any other exception", [] { throw std::runtime_error("Stream write error"); },
         QStringLiteral("Stream write error.")},
    };
    for (const Row& row : rows) {
        // Clears the record of the previous row, so that lastShown can only report the box of this
        // handler.
        MessageBox::reset();
        MessageBox::queueAnswer(QMessageBox::Ok);
        RunHandler(row.handler);
        const auto shown = MessageBox::lastShown();
        // Stops the test here when no box came up, since the lines below dereference the optional.
        ASSERT_TRUE(shown) << row.what;
        EXPECT_EQ(shown->icon, QMessageBox::Critical) << row.what;
        EXPECT_EQ(shown->caption, Application::title()) << row.what;
        EXPECT_EQ(shown->buttons, QMessageBox::StandardButtons(QMessageBox::Ok)) << row.what;
        EXPECT_EQ(shown->text, row.text) << row.what;
    }
}

TEST_F(ErrorBoxTest, HandlerGuardsAreRestoredBeforeTheBox)
{
    bool cursorWasBack = false;
    MessageBox::queueAnswer(QMessageBox::Ok);
    // The WaitCursor lives in the handler's scope, so the exception has to unwind it. A null
    // override cursor afterwards means that none was left set.
    RunHandler([] {
        const WaitCursor wait;
        throw PlatformError("failed");
    });
    cursorWasBack = QApplication::overrideCursor() == nullptr;
    EXPECT_TRUE(cursorWasBack);
    EXPECT_EQ(MessageBox::shownCount(), 1);
}

TEST_F(ErrorBoxTest, NothingIsShownWhenTheHandlerSucceeds)
{
    bool ran = false;
    RunHandler([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(MessageBox::shownCount(), 0);
}

// Throws from inside event delivery, with no RunHandler around it. The box can then come only from
// a catch around the application's own event dispatch.
class ThrowingObject : public QObject
{
protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw PlatformError("escaped");
        return QObject::event(event);
    }
};

TEST_F(ErrorBoxTest, AnErrorEscapingAnEventStillEndsInTheBox)
{
    ThrowingObject object;
    QEvent event(QEvent::User);
    MessageBox::queueAnswer(QMessageBox::Ok);
    // sendEvent delivers at once and returns after the event is handled, so the box is already
    // recorded on the next line.
    QCoreApplication::sendEvent(&object, &event);
    ASSERT_TRUE(MessageBox::lastShown());
    EXPECT_EQ(MessageBox::lastShown()->text, QStringLiteral("escaped."));
}

} // namespace
