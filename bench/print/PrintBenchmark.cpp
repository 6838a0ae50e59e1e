// Prints the largest bookmark lists the program holds (16,368 lines) to PDF, once with Qt's own
// QTextDocument::print and once as the window does, with DocumentPrinter's job in its own thread while
// this thread runs its event loop. Reports the total times, their ratio, and the longest time this
// thread went without handling events (a timer's heartbeat) during each. Exits non-zero when a
// measurement fails: a job that reports an error, does not end, or writes no PDF. The one argument, if
// given, is the number of rounds (3 by default).
#include "BrowserExport.h"
#include "Conversion.h"
#include "DocumentPrinter.h"
#include "ViewDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int LineCount = 16368;
constexpr int BookmarksPerFolder = 40;
constexpr int JobTimeoutMs = 300'000;

// A browser export: folders of bookmarks, each bookmark line with its URL already written into its title.
QString BookmarkListHtml()
{
    QStringList lines = {"<!DOCTYPE NETSCAPE-Bookmark-file-1>",
                         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">",
                         "<TITLE>Bookmarks</TITLE>", "<H1>Bookmarks</H1>", "<DL><p>"};
    int bookmark = 0;
    while (lines.size() < LineCount - 1) {
        const int folder = bookmark / BookmarksPerFolder;
        if (bookmark % BookmarksPerFolder == 0) {
            if (folder > 0)
                lines << "    </DL><p>";
            lines << QString(
                         "    <DT><H3 ADD_DATE=\"1600000000\" LAST_MODIFIED=\"1600000001\">Folder %1</H3>")
                         .arg(folder)
                  << "    <DL><p>";
        }
        const QString url =
            QString("https://www.example.org/section/%1/page-%2.html").arg(folder).arg(bookmark);
        lines << QString("        <DT><A HREF=\"%1\" ADD_DATE=\"16%2\">Bookmark number %3 - %1</A>")
                     .arg(url)
                     .arg(bookmark, 8, 10, QChar('0'))
                     .arg(bookmark);
        ++bookmark;
    }
    lines << "</DL><p>";
    return lines.join('\n');
}

// The benchmarks' shared browser-shaped export after Convert Now, as the window shows it.
QString ConvertedExportHtml(const QTemporaryDir& dir)
{
    const std::string exportFile = dir.filePath("export.html").toStdString();
    writeBrowserExport(exportFile);
    LineList converted;
    ConvertBookmarkFile(exportFile, UrlStyle::Dash, false, converted);
    QByteArray bytes;
    for (const std::string& line : converted)
        bytes.append(line.data(), qsizetype(line.size())).append('\n');
    return QString::fromUtf8(bytes);
}

struct Run {
    double totalMs = 0;
    double longestGapMs = 0;
};

// Records the longest time between two heartbeats of a timer on this thread.
class GapWatch
{
public:
    GapWatch()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, sinceLast_.nsecsElapsed() / 1e6);
            sinceLast_.restart();
        });
    }
    void start()
    {
        longest_ = 0;
        sinceLast_.start();
        timer_.start();
    }
    double stop()
    {
        timer_.stop();
        return std::max(longest_, sinceLast_.nsecsElapsed() / 1e6);
    }

private:
    QTimer timer_;
    QElapsedTimer sinceLast_;
    double longest_ = 0;
};

void SetUpPdf(QPrinter& printer, const QString& pdfPath)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
}

std::optional<Run> MeasureQt(const QTextDocument& document, const QString& pdfPath)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, pdfPath);
    GapWatch watch;
    QElapsedTimer clock;
    watch.start();
    clock.start();
    document.print(&printer);
    Run run{clock.nsecsElapsed() / 1e6, 0};
    run.longestGapMs = watch.stop();
    if (QFileInfo(pdfPath).size() == 0) {
        std::fprintf(stderr, "QTextDocument::print wrote no PDF\n");
        return std::nullopt;
    }
    return run;
}

// From Print's OK to the job's end, with this thread handling events all the while.
std::optional<Run> MeasureJob(const ViewSource& source, const QString& pdfPath)
{
    DocumentPrinter printing;
    SetUpPdf(printing.printer(), pdfPath);
    QEventLoop loop;
    std::optional<QString> error;
    QObject::connect(&printing, &DocumentPrinter::finished, [&](const QString& message) {
        error = message;
        loop.quit();
    });
    QTimer::singleShot(JobTimeoutMs, &loop, &QEventLoop::quit);
    GapWatch watch;
    QElapsedTimer clock;
    watch.start();
    clock.start();
    printing.start(source, 1, 9999);
    loop.exec();
    Run run{clock.nsecsElapsed() / 1e6, 0};
    run.longestGapMs = watch.stop();
    if (!error || !error->isEmpty() || QFileInfo(pdfPath).size() == 0) {
        std::fprintf(stderr, "the print job %s\n",
                     !error             ? "did not end"
                     : error->isEmpty() ? "wrote no PDF"
                                        : qPrintable(*error));
        return std::nullopt;
    }
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Prints the figures for one document; false when a measurement failed.
bool Report(const char* name, const QString& html, const QTemporaryDir& output, int rounds)
{
    // The view's document, as the window builds it, is what Qt's own printing is given.
    const ViewSource source{html.toUtf8(), {}};
    const std::unique_ptr<ViewDocument> shown = ViewDocument::build(source);
    const QTextDocument& document = *shown;
    std::printf("%s: %d blocks\n", name, document.blockCount());
    std::vector<double> qtTimes, qtGaps, jobTimes, jobGaps;
    for (int round = 0; round < rounds; ++round) {
        const std::optional<Run> qt = MeasureQt(document, output.filePath("qt.pdf"));
        const std::optional<Run> job = MeasureJob(source, output.filePath("job.pdf"));
        if (!qt || !job)
            return false;
        qtTimes.push_back(qt->totalMs);
        qtGaps.push_back(qt->longestGapMs);
        jobTimes.push_back(job->totalMs);
        jobGaps.push_back(job->longestGapMs);
    }
    const double qtMs = Median(qtTimes), jobMs = Median(jobTimes);
    std::printf("  QTextDocument::print total:      %8.1f ms (events not handled for %.1f ms)\n", qtMs,
                Median(qtGaps));
    std::printf("  DocumentPrinter job total:       %8.1f ms\n", jobMs);
    std::printf("  ratio job / Qt:                  %8.2f (goal <= 1.5)\n", jobMs / qtMs);
    std::printf("  longest stretch without events:  %8.1f ms (goal <= 100, next <= 16)\n", Median(jobGaps));
    std::printf("  medians of %d rounds\n", rounds);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir output;
    if (!output.isValid()) {
        std::fprintf(stderr, "no temporary folder for the PDF files\n");
        return 1;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const bool measured = Report("synthetic list of 16,368 lines", BookmarkListHtml(), output, rounds) &&
                          Report("browser export of 16,368 lines after Convert Now",
                                 ConvertedExportHtml(output), output, rounds);
    return measured ? 0 : 1;
}
