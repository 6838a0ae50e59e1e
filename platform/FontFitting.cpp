/*
 * Measures the lines at ever smaller sizes, starting from the designed one, so the first size at
 * which they all fit is the largest of those tried.
 */
#include "FontFitting.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {

constexpr qreal Step = 0.25;
constexpr qreal Smallest = 1.0;

bool everyLineFits(const QFont& font, const QStringList& lines, qreal width)
{
    const QFontMetricsF metrics(font);
    return std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
        qsizetype end = line.size();
        while (end > 0 && line[end - 1].isSpace())
            --end;
        return metrics.horizontalAdvance(line.left(end)) <= width;
    });
}

} // namespace

QFont largestFittingFont(const QFont& designed, const QStringList& lines, qreal width)
{
    QFont font = designed;
    // A 10 point design is tried at 10, 9.75, 9.5 and so on; 1 point is returned without being
    // measured.
    for (qreal size = designed.pointSizeF(); size > Smallest; size -= Step) {
        font.setPointSizeF(size);
        if (everyLineFits(font, lines, width))
            return font;
    }
    font.setPointSizeF(Smallest);
    return font;
}
