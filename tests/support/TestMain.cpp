// The one main of the GUI tests: gtest inside the program's own application object, with a fixed locale
// and a watchdog for modal windows nobody answers.
#include "Application.h"
#include "ModalWatchdog.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS(); // listing the tests, as CTest's discovery does, needs no display
    // The same locale on every machine, for Qt, for the C library and for the tools the tests run.
    qputenv("LC_ALL", "C.UTF-8");
    QLocale::setDefault(QLocale::c());
    // Qt's file dialog keeps the folders it visited in the user's settings, and starts in the last
    // one: tests must neither change a person's settings nor start in a folder another run left
    // there (a run that visited /proc once made the next one list it). The program the real-window
    // tests start inherits the same empty settings.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    Application app(argc, argv);
    // Longer than any job a test leaves a modal window up for, even in a sanitized build.
    const ModalWatchdog watchdog(std::chrono::seconds(60));
    return RUN_ALL_TESTS();
}
