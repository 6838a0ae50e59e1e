// Runs the window tests inside the program's own application object.
#include "Application.h"

#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS(); // test discovery needs no display
    QLocale::setDefault(QLocale::c());
    Application app(argc, argv);
    return RUN_ALL_TESTS();
}
