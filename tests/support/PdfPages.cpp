/*
 * Asks pdfinfo for the number of pages and pdftotext for their text, then cuts that text into one
 * string a page. The public functions share these raw texts: one collapses their white space, the
 * other counts their lines. A missing file or a failing tool gives an empty list.
 */
#include "PdfPages.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace {

int PdfPageCount(const QString& pdfPath)
{
    QProcess info;
    info.start("pdfinfo", {pdfPath});
    if (!info.waitForFinished() || info.exitCode() != 0)
        return 0;
    const QRegularExpressionMatch pages =
        QRegularExpression(R"(^Pages:\s+(\d+)$)", QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(info.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : 0;
}

QStringList RawPageTexts(const QString& pdfPath)
{
    if (!QFileInfo(pdfPath).isFile())
        return {};
    const int pageCount = PdfPageCount(pdfPath);
    QProcess text;
    text.start("pdftotext", {"-layout", pdfPath, "-"});
    if (!text.waitForFinished() || text.exitCode() != 0)
        return {};
    // pdftotext ends every page with a form feed.
    QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f');
    // The form feed after the last page leaves an empty part behind it: 3 pages split into 4
    // parts, and the fourth is dropped here.
    pages.resize(pageCount);
    return pages;
}

} // namespace

QStringList PdfPageTexts(const QString& pdfPath)
{
    QStringList pages = RawPageTexts(pdfPath);
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

QList<int> PdfPageLineCounts(const QString& pdfPath)
{
    QList<int> counts;
    // A page number is a short line of its own; the lines of text the tests print are longer.
    constexpr qsizetype LongestPageNumber = 4;
    for (const QString& page : RawPageTexts(pdfPath)) {
        const QStringList lines = page.split(u'\n');
        counts << int(std::count_if(lines.begin(), lines.end(), [](const QString& line) {
            // Simplified first, so that the indent -layout puts before a page number is not
            // counted.
            return line.simplified().size() > LongestPageNumber;
        }));
    }
    return counts;
}
