// Starts the real program on an X server (Xvfb), converts a real export through its controls as
// a user would (typing the name, pressing the accelerator) and checks what the window shows, what
// another program reads from the clipboard and what Save As writes through the real file dialog;
// uses the view's find bar, Export, its menu keys, Tab and Ctrl+C with the keys X11 sends; and types
// names as the name field completes them.
#include "Conversion.h"
#include "Fixtures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cmark.h>
#include <gtest/gtest.h>

namespace {

// The real export both tests convert.
constexpr const char* RealExportName = "netscape47_joe_snuffy.html";

QString realExport()
{
    return QDir(QString::fromStdString(fixturesDir())).filePath(QString::fromLatin1(RealExportName));
}

QString runTool(const QStringList& arguments, int timeoutMs = 10000)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(timeoutMs) || tool.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// Share of the view's pixels that are dark, as text is.
double darkShare(const QImage& window)
{
    const QRect view(4, 125, window.width() - 8, window.height() - 125 - 45);
    int dark = 0;
    for (int y = view.top(); y <= view.bottom(); ++y)
        for (int x = view.left(); x <= view.right(); ++x)
            dark += qGray(window.pixel(x, y)) < 100;
    return static_cast<double>(dark) / (view.width() * view.height());
}

QImage grab(WId window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage();
}

// The view's frame is dark only while the view has the focus; otherwise it has the colour of the
// window's background just above it.
bool viewHasFocus(const QString& window)
{
    const QImage shot = grab(window.toULongLong());
    const int frame = qGray(shot.pixel(0, 121 + 242 / 2)); // the middle of its left edge in the design
    const int background = qGray(shot.pixel(0, 118));
    return frame < background - 40;
}

// The first visible window whose title is exactly this, once it has appeared.
QString windowNamed(const QString& title, int timeoutMs = 20000)
{
    return runTool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}, timeoutMs)
        .split(u'\n')
        .first();
}

// Gives the window the keys, and returns once X11 says it has them: a key typed before would go
// to the window that had them. Qt hands them on to a modal box the program has not closed yet, so
// they are asked for again until they stay.
void giveKeysTo(const QString& window)
{
    runTool({"windowfocus", "--sync", window});
    const bool hasKeys = QTest::qWaitFor([&] {
        if (runTool({"getwindowfocus", "-f"}) == window)
            return true;
        runTool({"windowfocus", window});
        return false;
    });
    ASSERT_TRUE(hasKeys) << "window " << window.toStdString() << " did not get the keys";
}

// Waits for the window of this title and gives it the keys; missing is the failure when none appears.
void focusWindowNamed(const QString& title, const char* missing)
{
    const QString found = windowNamed(title);
    ASSERT_FALSE(found.isEmpty()) << missing;
    ASSERT_NO_FATAL_FAILURE(giveKeysTo(found));
}

// Clicks the middle of a control, given by its place in the window's design.
void clickAt(const QString& window, const QRect& control)
{
    runTool({"mousemove", "--window", window, QString::number(control.center().x()),
             QString::number(control.center().y()), "click", "1"});
}

// What another program finds on the clipboard.
QString clipboardText()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
    if (!xclip.waitForFinished(10000) || xclip.exitCode() != 0)
        return {};
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// What the focused text field holds, read as another program would read it: selected whole
// and copied.
QString focusedFieldText()
{
    runTool({"key", "ctrl+a", "ctrl+c"});
    return clipboardText();
}

// Types a name into the focused file dialog and confirms it. Return waits until the name field
// holds the whole name: only then has the dialog taken every key typed before, which it may
// still be busy with while it lists the folders the name passes through. Returns once the
// dialog has closed.
void confirmName(const QString& dialogTitle, const QString& name, int keyDelayMs = 2)
{
    runTool({"type", "--delay", QString::number(keyDelayMs), name});
    QString field;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (field = focusedFieldText()) == name; }))
        << dialogTitle.toStdString() << ": the name field holds \"" << field.toStdString() << "\", typed: \""
        << name.toStdString() << '"';
    runTool({"key", "Return"});
    const bool closed = QTest::qWaitFor([&] {
        return runTool({"search", "--onlyvisible", "--name", "^" + dialogTitle + "$"}).isEmpty();
    });
    ASSERT_TRUE(closed) << dialogTitle.toStdString() << " stayed open after Return";
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The destination of the first Markdown link whose text is this.
std::string markdownLinkTo(const QByteArray& markdown, const char* text)
{
    std::string url;
    cmark_node* document = cmark_parse_document(markdown.data(), static_cast<size_t>(markdown.size()), 0);
    cmark_iter* walk = cmark_iter_new(document);
    for (cmark_event_type event; url.empty() && (event = cmark_iter_next(walk)) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(walk);
        cmark_node* child = cmark_node_first_child(node);
        if (event == CMARK_EVENT_ENTER && cmark_node_get_type(node) == CMARK_NODE_LINK && child &&
            cmark_node_get_type(child) == CMARK_NODE_TEXT &&
            std::string(cmark_node_get_literal(child)) == text)
            url = cmark_node_get_url(node);
    }
    cmark_iter_free(walk);
    cmark_node_free(document);
    return url;
}

// Starts the program and gives its main window the keys.
void startProgram(QProcess& program, QString& window)
{
    program.start(QStringLiteral(ORVILANE_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
    window = windowNamed(QStringLiteral("Orvilane"));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    ASSERT_NO_FATAL_FAILURE(giveKeysTo(window));
}

// Starts the program, types the file's name into the focused name field and presses Alt+C;
// returns once the converted document shows.
void startAndConvert(QProcess& program, const QString& fixture, QString& window)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(program, window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grab(window.toULongLong()).width() >= 550; }));
    runTool({"type", "--delay", "2", fixture});
    runTool({"key", "alt+c"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return darkShare(grab(window.toULongLong())) > 0.01; }, 15000))
        << "the converted document did not appear";
}

// Presses Copy to Clipboard and says Yes to its confirmation box.
void copyToClipboard(const QString& window)
{
    const QRect copyButton(168, 363 + 8, 105, 25); // its place in the window's design
    clickAt(window, copyButton);
    ASSERT_NO_FATAL_FAILURE(focusWindowNamed(QStringLiteral("Confirm"), "no confirmation box"));
    runTool({"key", "Return"});
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return runTool({"search", "--onlyvisible", "--name", "^Confirm$"}).isEmpty();
    })) << "the confirmation box stayed";
}

void endProgram(QProcess& program, const QString& window)
{
    giveKeysTo(window);
    runTool({"key", "alt+e"});
    EXPECT_TRUE(program.waitForFinished(10000)) << "Exit did not end the program";
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

TEST(RealWindowTest, ConvertsARealExportTypedIntoTheNameField)
{
    const QString fixture = realExport();
    if (!QFile::exists(fixture))
        GTEST_SKIP() << missingFixtures(RealExportName);

    QProcess program;
    program.start(QStringLiteral(ORVILANE_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
    const QString id = runTool({"search", "--sync", "--onlyvisible", "--name", "^Orvilane$"}, 20000);
    ASSERT_FALSE(id.isEmpty()) << "the main window did not appear";
    const WId window = id.split(u'\n').first().toULongLong();
    ASSERT_NO_FATAL_FAILURE(giveKeysTo(QString::number(window)));

    QImage before;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        before = grab(window);
        return before.width() >= 550 && before.height() >= 404;
    }));
    EXPECT_LT(darkShare(before), 0.001) << "the view should start empty";

    runTool({"type", "--delay", "2", fixture});
    runTool({"key", "alt+c"});

    QImage after;
    const bool shown = QTest::qWaitFor(
        [&] {
            after = grab(window);
            return darkShare(after) > 0.01;
        },
        15000);
    EXPECT_TRUE(shown) << "the converted document did not appear; dark share " << darkShare(after);
    const QString saveTo = qEnvironmentVariable("ORVILANE_SCREENSHOT");
    if (!saveTo.isEmpty())
        after.save(saveTo);

    endProgram(program, QString::number(window));
}

TEST(RealWindowTest, CopiesToTheClipboardAndSavesThroughTheFileDialog)
{
    const QString fixture = realExport();
    if (!QFile::exists(fixture))
        GTEST_SKIP() << missingFixtures(RealExportName);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The place of Save As in the window's design.
    const QRect saveButton(88, 363 + 8, 73, 25);

    QProcess program;
    QString window;
    ASSERT_NO_FATAL_FAILURE(startAndConvert(program, fixture, window));

    ASSERT_NO_FATAL_FAILURE(copyToClipboard(window));
    // Read while the program runs: it holds the clipboard.
    const QString copied = clipboardText();
    const QStringList lines = copied.split(u'\n');
    EXPECT_EQ(lines.first(), QStringLiteral("Bookmarks for joe snuffy")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("WebMail - http://home.netscape.com/bookmark/4_76/ptwebmail.html\n"
                                "Calendar - http://home.netscape.com/bookmark/4_76/ptcalendar.html\n"))
        << copied.toStdString();
    EXPECT_FALSE(copied.contains(u'<')) << "no tags";
    for (const QString& line : lines)
        EXPECT_FALSE(line.endsWith(u' ')) << "blank at the end of: " << line.toStdString();

    clickAt(window, saveButton);
    ASSERT_NO_FATAL_FAILURE(focusWindowNamed(QStringLiteral("Save As"), "no file dialog"));
    // Typed without extension: the dialog adds HTM.
    ASSERT_NO_FATAL_FAILURE(confirmName(QStringLiteral("Save As"), dir.filePath("saved")));
    const QString saved = dir.filePath("saved.HTM");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(saved); }, 10000)) << "nothing saved";

    LineList converted;
    ConvertBookmarkFile(QFile::encodeName(fixture).toStdString(), UrlStyle::Dash, false, converted);
    QByteArray expected;
    for (const std::string& line : converted)
        expected += QByteArray::fromStdString(line) + "\r\n";
    EXPECT_EQ(readFile(saved), expected);

    endProgram(program, window);
}

TEST(RealWindowTest, FindsATitleCopiesJustItAndExportsMarkdownWithTheKeys)
{
    const QString fixture = realExport();
    if (!QFile::exists(fixture))
        GTEST_SKIP() << missingFixtures(RealExportName);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QRect nameField(16, 24, 457, 20);

    QProcess program;
    QString window;
    ASSERT_NO_FATAL_FAILURE(startAndConvert(program, fixture, window));

    // Found in any case: the title "Calendar" first, Enter goes on to "ptcalendar" of its URL.
    runTool({"key", "ctrl+f"});
    runTool({"type", "--delay", "2", "calendar"});
    runTool({"key", "Return"});
    runTool({"key", "Escape"});

    ASSERT_NO_FATAL_FAILURE(copyToClipboard(window));
    EXPECT_EQ(clipboardText(), QStringLiteral("calendar")) << "just the match";

    // From the name field, which on X11 would take Ctrl+E as "end of line".
    ASSERT_NO_FATAL_FAILURE(giveKeysTo(window));
    clickAt(window, nameField);
    runTool({"key", "ctrl+e"});
    ASSERT_NO_FATAL_FAILURE(focusWindowNamed(QStringLiteral("Export"), "no file dialog"));
    const QString exported = dir.filePath("exported.md");
    ASSERT_NO_FATAL_FAILURE(confirmName(QStringLiteral("Export"), exported));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(exported); }, 10000)) << "nothing exported";
    EXPECT_EQ(markdownLinkTo(readFile(exported), "WebMail"),
              "http://home.netscape.com/bookmark/4_76/ptwebmail.html")
        << readFile(exported).toStdString();

    endProgram(program, window);
}

// As root, the name field's completion once read /proc/kmsg to tell its type and waited on it for
// good; the window must still answer (here: Exit) after the folder's entries are listed.
TEST(RealWindowTest, TypingTheProcFolderKeepsTheWindowAnswering)
{
    QProcess program;
    QString window;
    ASSERT_NO_FATAL_FAILURE(startProgram(program, window));
    runTool({"type", "--delay", "20", "/proc/km"});
    runTool({"key", "Escape"});
    endProgram(program, window);
}

// The list of names stayed open on the one name already typed whole, and the next click (on Print)
// only closed it. Several names in a row, as it did not happen every time.
TEST(RealWindowTest, AClickAfterAWholeNameReachesPrint)
{
    const QString fixture = realExport();
    if (!QFile::exists(fixture))
        GTEST_SKIP() << missingFixtures(RealExportName);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QRect nameField(16, 24, 457, 20);
    const QRect printButton(8, 363 + 8, 73, 25);

    QProcess program;
    QString window;
    ASSERT_NO_FATAL_FAILURE(startAndConvert(program, fixture, window));
    for (const char* name : {"other.html", "second.htm", "third.html"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QFile::copy(fixture, dir.filePath(name)));
        clickAt(window, nameField);
        runTool({"key", "ctrl+a"});
        runTool({"type", "--delay", "20", dir.filePath(name)});
        clickAt(window, printButton);
        const QString printDialog = windowNamed(QStringLiteral("Print"), 5000);
        ASSERT_FALSE(printDialog.isEmpty()) << "the click did not reach Print";
        ASSERT_NO_FATAL_FAILURE(giveKeysTo(printDialog));
        runTool({"key", "Escape"});
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return runTool({"search", "--onlyvisible", "--name", "^Print$"}).isEmpty();
        })) << "the print dialog stayed";
    }
    endProgram(program, window);
}

// An export to /proc fails (and, as root, Qt's own dialog once hung on /proc/kmsg while the name was
// typed); the next Export then opens in /proc and must still answer.
TEST(RealWindowTest, ExportAfterAFailureInProcStillAnswers)
{
    const QString fixture = realExport();
    if (!QFile::exists(fixture))
        GTEST_SKIP() << missingFixtures(RealExportName);
    QProcess program;
    QString window;
    ASSERT_NO_FATAL_FAILURE(startAndConvert(program, fixture, window));

    runTool({"key", "ctrl+e"});
    ASSERT_NO_FATAL_FAILURE(focusWindowNamed(QStringLiteral("Export"), "no file dialog"));
    ASSERT_NO_FATAL_FAILURE(confirmName(QStringLiteral("Export"), QStringLiteral("/proc/x.csv"), 20));
    // The error box has the main window's caption: two windows of that name.
    QString errorBox;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QStringList named = runTool({"search", "--onlyvisible", "--name", "^Orvilane$"}).split(u'\n');
        errorBox = named.size() == 2 ? (named[0] == window ? named[1] : named[0]) : QString();
        return !errorBox.isEmpty();
    })) << "no error box";
    ASSERT_NO_FATAL_FAILURE(giveKeysTo(errorBox));
    runTool({"key", "Return"});

    ASSERT_NO_FATAL_FAILURE(giveKeysTo(window));
    runTool({"key", "ctrl+e"});
    ASSERT_NO_FATAL_FAILURE(focusWindowNamed(QStringLiteral("Export"), "no file dialog the second time"));
    runTool({"type", "--delay", "20", "km"});
    runTool({"key", "Escape"});
    runTool({"key", "Escape"});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return runTool({"search", "--onlyvisible", "--name", "^Export$"}).isEmpty();
        },
        10000))
        << "the dialog in /proc no longer answers";
    endProgram(program, window);
}

// The name list with the keys, typed at a script's speed while the folder is still being read:
// Down twice reaches the second name, and Tab completes what the names share.
TEST(RealWindowTest, TheNameListAnswersDownAndTab)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name :
         {"alpha.htm", "alpine.htm", "altair.htm", "bookmarks-2023.htm", "bookmarks-2024.htm"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QProcess program;
    QString window;
    ASSERT_NO_FATAL_FAILURE(startProgram(program, window));

    struct Row {
        const char* what;
        QString typed;
        QStringList keys;
        QString field;
    };
    const Row rows[] = {
        {"Down twice: the second name", "al", {"Down", "Down"}, "alpine.htm"},
        {"Tab: as far as the names agree", "b", {"Tab"}, "bookmarks-202"},
    };
    // The list is a window of its own, of the program's class as the main window is. Its entries
    // come from a folder listing that arrives in pieces: the keys wait until the list has stopped
    // changing size, as a person's eye would.
    const auto listGeometry = [&] {
        QStringList found = runTool({"search", "--onlyvisible", "--classname", "^orvilane$"}).split(u'\n');
        found.removeAll(window);
        found.removeAll(QString());
        return found.isEmpty() ? QString() : runTool({"getwindowgeometry", found.first()});
    };
    for (const Row& row : rows) {
        runTool({"key", "ctrl+a", "BackSpace"});
        runTool({"type", "--delay", "2", dir.filePath(row.typed)});
        // Half a second unchanged: the listing of a crowded folder met on the way (/tmp) can
        // hold still for a moment before the folder typed last comes in.
        QString seen;
        int sameFor = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QString now = listGeometry();
                sameFor = !now.isEmpty() && now == seen ? sameFor + 1 : 0;
                seen = now;
                if (sameFor < 5)
                    QTest::qWait(100);
                return sameFor >= 5;
            },
            10000))
            << row.what << ": the list did not settle";
        runTool(QStringList{"key"} + row.keys);
        runTool({"key", "Escape"});
        runTool({"key", "ctrl+a", "ctrl+c"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return clipboardText() == dir.filePath(row.field); }, 5000))
            << row.what << ": " << clipboardText().toStdString();
    }
    endProgram(program, window);
}

} // namespace

TEST(RealWindowTest, TheViewsKeysOpenItsMenuLeaveItAndCopyWithoutBlanks)
{
    const QString fixture = realExport();
    if (!QFile::exists(fixture))
        GTEST_SKIP() << missingFixtures(RealExportName);
    QProcess program;
    QString window;
    ASSERT_NO_FATAL_FAILURE(startAndConvert(program, fixture, window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewHasFocus(window); })) << "Convert Now focuses the view";

    // The menu is a window of its own, of the program's class as the main window is.
    const auto menuWindow = [&] {
        QStringList found = runTool({"search", "--onlyvisible", "--classname", "^orvilane$"}).split(u'\n');
        found.removeAll(window);
        found.removeAll(QString());
        return found.isEmpty() ? QString() : found.first();
    };
    QStringList menuPlaces;
    for (const char* keys : {"Menu", "shift+F10"}) {
        runTool({"key", keys});
        QString menu;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !(menu = menuWindow()).isEmpty(); }))
            << keys << " opened no menu";
        menuPlaces << runTool({"getwindowgeometry", menu}).section(u'\n', 1); // after "Window <id>"
        // Until the menu holds the keyboard, Escape goes to the view, which ignores it.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            runTool({"key", "Escape"});
            return menuWindow().isEmpty();
        })) << keys
            << ": the menu stayed";
    }
    EXPECT_EQ(menuPlaces.first().toStdString(), menuPlaces.last().toStdString())
        << "the same menu at the same place";
    EXPECT_FALSE(menuPlaces.first().isEmpty());

    // X11 sends Shift+Tab as Backtab.
    struct Row {
        const char* keys;
        bool inView;
    };
    const Row rows[] = {{"Tab", false},
                        {"shift+Tab", true},
                        {"ctrl+Tab", true},
                        {"ctrl+Tab", true},
                        {"ctrl+shift+Tab", true}};
    for (const Row& row : rows) {
        runTool({"key", row.keys});
        EXPECT_TRUE(QTest::qWaitFor([&] { return viewHasFocus(window) == row.inView; }))
            << row.keys << (row.inView ? " left the view" : " kept the focus in the view");
    }

    runTool({"key", "ctrl+a"});
    runTool({"key", "ctrl+c"});
    // Read once the program has taken the keys: before, the clipboard is still empty.
    QString copied;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(copied = clipboardText()).isEmpty(); }))
        << "Ctrl+C copied nothing";
    ASSERT_NO_FATAL_FAILURE(copyToClipboard(window));
    EXPECT_EQ(copied, clipboardText()) << "Ctrl+C and Copy to Clipboard copy the same";
    EXPECT_TRUE(copied.contains(u'\n'));
    for (const QString& line : copied.split(u'\n'))
        EXPECT_FALSE(line.endsWith(u' ')) << "blank at the end of: " << line.toStdString();

    endProgram(program, window);
}

// Exit while a long file is still being built in the background: the program ends at once rather
// than after the build, and it ends as a program should: its exit code, and no word from Qt of a
// thread destroyed while it ran.
TEST(RealWindowTest, ExitDuringALongLoadEndsNormally)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString longFile = dir.filePath(QStringLiteral("long.html"));
    QFile file(longFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<DL><p>");
    const QByteArray bookmark = R"(<DT><A HREF="https://example.com/a" ADD_DATE="1600000000">A title</A>)";
    for (int i = 0; i < 400'000; ++i) // about 28 MB on one line: seconds to build
        file.write(bookmark);
    file.write("</DL><p>\n");
    file.close();

    QProcess program;
    QString window;
    ASSERT_NO_FATAL_FAILURE(startProgram(program, window));
    runTool({"type", "--delay", "2", longFile});
    runTool({"key", "Escape"});
    runTool({"key", "alt+r"});
    endProgram(program, window);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(program.readAllStandardError().contains("QThread"));
}
