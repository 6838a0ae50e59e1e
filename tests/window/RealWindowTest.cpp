// Starts the real program on an X server (Xvfb), converts a real export through its controls as
// a user would (typing the name, pressing the accelerator) and checks what the window shows.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString RunTool(const QStringList& arguments, int timeoutMs = 10000)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(timeoutMs) || tool.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// Share of the view's pixels that are dark, as text is.
double DarkShare(const QImage& window)
{
    const QRect view(4, 125, window.width() - 8, window.height() - 125 - 45);
    int dark = 0;
    for (int y = view.top(); y <= view.bottom(); ++y)
        for (int x = view.left(); x <= view.right(); ++x)
            dark += qGray(window.pixel(x, y)) < 100;
    return static_cast<double>(dark) / (view.width() * view.height());
}

QImage Grab(WId window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage();
}

TEST(RealWindowTest, ConvertsARealExportTypedIntoTheNameField)
{
    const QDir fixtures(QStringLiteral(ORVILANE_FIXTURES_DIR));
    const QString fixture = fixtures.filePath(QStringLiteral("netscape47_joe_snuffy.html"));
    if (!QFile::exists(fixture))
        GTEST_SKIP() << "no real export " << fixture.toStdString();

    QProcess program;
    program.start(QStringLiteral(ORVILANE_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
    const QString id = RunTool({"search", "--sync", "--onlyvisible", "--name", "^Orvilane$"}, 20000);
    ASSERT_FALSE(id.isEmpty()) << "the main window did not appear";
    const WId window = id.split(u'\n').first().toULongLong();
    RunTool({"windowfocus", "--sync", QString::number(window)});

    QImage before;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        before = Grab(window);
        return before.width() >= 550 && before.height() >= 404;
    }));
    EXPECT_LT(DarkShare(before), 0.001) << "the view should start empty";

    RunTool({"type", "--delay", "2", fixture});
    RunTool({"key", "alt+c"});

    QImage after;
    const bool shown = QTest::qWaitFor(
        [&] {
            after = Grab(window);
            return DarkShare(after) > 0.01;
        },
        15000);
    EXPECT_TRUE(shown) << "the converted document did not appear; dark share " << DarkShare(after);
    const QString saveTo = qEnvironmentVariable("ORVILANE_SCREENSHOT");
    if (!saveTo.isEmpty())
        after.save(saveTo);

    RunTool({"key", "alt+e"});
    EXPECT_TRUE(program.waitForFinished(10000)) << "Exit did not end the program";
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
