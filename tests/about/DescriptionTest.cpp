// The About window's description keeps its five designed lines, each on one line of the memo,
// whatever face stands in for the design's.
#include "FontFitting.h"
#include "Splash.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

constexpr qreal DesignedPoints = 8;
// Added to a fitted size to check that the next size up is already too wide.
constexpr qreal SizeStep = 0.25;

// Spaces at a line's end show nothing, so widths are measured without them; a line of spaces alone
// becomes empty.
QString WithoutTrailingSpaces(QString line)
{
    while (line.endsWith(u' '))
        line.chop(1);
    return line;
}

// Measures in fractions of a pixel, so a line of 293.3 does not fit 293, though whole-pixel
// QFontMetrics would round it down to fit.
bool EveryLineFits(const QFont& font, const QStringList& lines, qreal width)
{
    const QFontMetricsF metrics(font);
    return std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
        return metrics.horizontalAdvance(WithoutTrailingSpaces(line)) <= width;
    });
}

struct Designed {
    QStringList lines;
    int width = 0; // the memo's room for text
};

// The window is never shown here, so the room is taken from the memo's contents rectangle, less
// the document margin on both sides. Lines and width are copied out before the window goes.
Designed DesignedMemo()
{
    TFM_Splash window;
    const QPlainTextEdit& memo = *window.Memo1;
    return {memo.toPlainText().split(u'\n'),
            memo.contentsRect().width() - 2 * static_cast<int>(memo.document()->documentMargin())};
}

TEST(AboutDescription, TakesTheLargestSizeAtWhichEachLineFits)
{
    const auto [lines, memoWidth] = DesignedMemo();
    ASSERT_EQ(lines.size(), 5);
    ASSERT_EQ(memoWidth, 293);
    struct Row {
        const char* what;
        QString face;
        int width;
        // Set only where the width alone decides the size; elsewhere it depends on the face, and
        // only the bounds are checked.
        std::optional<qreal> size = std::nullopt;
    };
    const Row rows[] = {
        {"the program's stand-in for the design's face", QStringLiteral("Liberation Sans"), memoWidth},
        {"a wider face", QStringLiteral("DejaVu Sans"), memoWidth},
        {"room to spare: the designed size", QStringLiteral("Liberation Sans"), 1000, DesignedPoints},
        {"no room: the smallest size", QStringLiteral("Liberation Sans"), 1, 1.0},
    };
    for (const Row& row : rows) {
        // Qt silently substitutes another family for a missing one, and the row would then measure
        // the wrong face.
        if (QFontInfo(QFont(row.face)).family() != row.face) {
            // Liberation Sans comes with the program's packages; another face may be missing.
            if (row.face == u"Liberation Sans")
                ADD_FAILURE() << row.what << ": " << row.face.toStdString() << " is not installed";
            continue;
        }
        QFont designed(row.face);
        designed.setPointSizeF(DesignedPoints);
        const QFont fitted = largestFittingFont(designed, lines, row.width);
        EXPECT_LE(fitted.pointSizeF(), DesignedPoints) << row.what;
        EXPECT_EQ(fitted.family(), row.face) << row.what;
        if (row.size) {
            EXPECT_EQ(fitted.pointSizeF(), *row.size) << row.what;
        }
        // One pixel holds no line even at the smallest size, so that row checks the size alone.
        if (row.width > 1) {
            const QFontMetrics metrics(fitted);
            for (const QString& line : lines)
                EXPECT_LE(metrics.horizontalAdvance(WithoutTrailingSpaces(line)), row.width)
                    << row.what << ": " << line.toStdString();
        }
        // At 8 points the cap may have set the size, and a larger one could still fit. Between the
        // bounds the width decides: a fitted 6.5 must fail at 6.75.
        if (fitted.pointSizeF() < DesignedPoints && fitted.pointSizeF() > 1) {
            QFont larger = fitted;
            larger.setPointSizeF(fitted.pointSizeF() + SizeStep);
            EXPECT_FALSE(EveryLineFits(larger, lines, row.width)) << row.what << ": a larger size fits too";
        }
    }
}

TEST(AboutDescription, ShowsEachDesignedLineOnOneLine)
{
    TFM_Splash window;
    window.show();
    // The line counts below come from the layout, which needs the memo at its shown width.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPlainTextEdit& memo = *window.Memo1;
    EXPECT_LE(memo.font().pointSizeF(), DesignedPoints);
    const QFontMetrics metrics(memo.font());
    const int width = memo.viewport()->width() - 2 * static_cast<int>(memo.document()->documentMargin());
    ASSERT_EQ(memo.document()->blockCount(), 5);
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        EXPECT_LE(metrics.horizontalAdvance(WithoutTrailingSpaces(block.text())), width)
            << block.text().toStdString();
        ASSERT_NE(block.layout(), nullptr);
        // A wrapped line stays one block, so the block count above would still be 5; only the
        // layout's line count reveals the wrap.
        EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
    }
}

} // namespace
