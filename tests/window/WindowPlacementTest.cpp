/*
 * Measures how far a window's centre lies from the screen's, for plain widgets before and after
 * showing and for the main window as constructed.
 */
#include "WindowPlacement.h"

#include "Mainfrm.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QPoint OffCentre(const QWidget& window)
{
    // Title bar and borders count as part of the window; space reserved by taskbars does not count
    // as screen.
    return window.frameGeometry().center() - window.screen()->availableGeometry().center();
}

TEST(WindowPlacementTest, PutsTheFrameAtTheScreensCentre)
{
    struct Row {
        const char* what;
        QSize size;
    };
    const Row rows[] = {
        {"even size", {558, 430}},
        {"odd size", {327, 317}},
        {"larger than the screen", {5000, 4000}},
    };
    for (const Row& row : rows) {
        QWidget window;
        window.resize(row.size);
        centreOnScreen(window);
        // Allows one pixel in one direction, for halves rounded on odd sizes.
        EXPECT_LE(OffCentre(window).manhattanLength(), 1) << row.what << ", before it is shown";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << row.what;
        // Centred again because the window system may add its frame only on showing.
        centreOnScreen(window);
        EXPECT_LE(OffCentre(window).manhattanLength(), 1) << row.what << ", shown";
    }
}

TEST(WindowPlacementTest, MainWindowStartsCentred)
{
    TFM_Orvilane window;
    EXPECT_LE(OffCentre(window).manhattanLength(), 1);
}

} // namespace
