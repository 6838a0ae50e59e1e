// Prints the largest bookmark list the program holds (16,368 lines) to PDF, once with Qt's own
// QTextDocument::print and once with DocumentPrinter, and reports the total times, their ratio and the
// longest stretch in which DocumentPrinter's job handled no events.
#include "DocumentPrinter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int LineCount = 16368;
constexpr int BookmarksPerFolder = 40;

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

struct Run {
    double totalMs = 0;
    double longestGapMs = 0;
};

// Records the longest time between two timer shots while work runs on this thread.
class GapWatch
{
public:
    GapWatch()
    {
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

template <typename PrintFunction> Run Measure(const QString& pdfPath, PrintFunction print)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    GapWatch watch;
    QElapsedTimer clock;
    watch.start();
    clock.start();
    print(printer);
    Run run;
    run.totalMs = clock.nsecsElapsed() / 1e6;
    run.longestGapMs = watch.stop();
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir output;

    QTextDocument document;
    document.setHtml(BookmarkListHtml());
    std::printf("document: %d lines of HTML, %d blocks\n", LineCount, document.blockCount());

    constexpr int Rounds = 3;
    std::vector<double> qtTimes, ourTimes, ourGaps, qtGaps;
    for (int round = 0; round < Rounds; ++round) {
        const Run qt =
            Measure(output.filePath("qt.pdf"), [&](QPrinter& printer) { document.print(&printer); });
        const Run ours = Measure(output.filePath("ours.pdf"), [&](QPrinter& printer) {
            DocumentPrinter::print(document, printer, 1, 9999, nullptr);
        });
        qtTimes.push_back(qt.totalMs);
        qtGaps.push_back(qt.longestGapMs);
        ourTimes.push_back(ours.totalMs);
        ourGaps.push_back(ours.longestGapMs);
    }
    const double qtMs = Median(qtTimes), ourMs = Median(ourTimes);
    std::printf("QTextDocument::print total:        %8.1f ms (window blocked %.1f ms)\n", qtMs,
                Median(qtGaps));
    std::printf("DocumentPrinter::print total:      %8.1f ms\n", ourMs);
    std::printf("ratio DocumentPrinter / Qt:        %8.2f (goal <= 1.5)\n", ourMs / qtMs);
    std::printf("longest stretch without events:    %8.1f ms (goal <= 100)\n", Median(ourGaps));
    std::printf("medians of %d rounds\n", Rounds);
    return 0;
}
