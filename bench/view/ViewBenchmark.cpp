// Convert Now on the largest export the converted document can hold, measured in the real main
// window on the offscreen platform: time from the click to the first painted frame of the
// converted document, the longest stretch without event handling during the whole load, and the
// peak memory. The same figures for a naive load (setHtml of everything in the handler) are
// measured beside them. Each load runs in a fresh process so that peak memory is its own.
//
//   view_bench [runs]              prints the table (median of runs, 3 by default)
//   view_bench --measure MODE FILE one load in this process; MODE is "window" or "naive"

#include "Application.h"
#include "Conversion.h"
#include "Mainfrm.h"
#include "THTMLViewer.h"
#include "ViewLoader.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int ExportLines = 16368;
constexpr int LoadWindowMs = 3000; // long enough for the background build and layout to end

// A current browser's export: folders of bookmarks, four-space indents, long URLs and dates.
void WriteBrowserExport(const QString& fileName)
{
    std::ofstream out(QFile::encodeName(fileName).toStdString(), std::ios::binary);
    const char* header[] = {"<!DOCTYPE NETSCAPE-Bookmark-file-1>",
                            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">",
                            "<TITLE>Bookmarks</TITLE>", "<H1>Bookmarks</H1>", "<DL><p>"};
    int written = 0;
    for (const char* line : header) {
        out << line << "\r\n";
        ++written;
    }
    int folder = 0;
    int bookmark = 0;
    while (written < ExportLines - 1) {
        if (bookmark % 40 == 0 && written + 3 < ExportLines - 1) {
            out << "    <DT><H3 ADD_DATE=\"1690000000\" LAST_MODIFIED=\"1700000000\">Folder " << ++folder
                << "</H3>\r\n    <DL><p>\r\n";
            written += 2;
        }
        out << "        <DT><A HREF=\"https://www.example" << bookmark % 977 << ".com/articles/" << bookmark
            << "/a-fairly-long-slug-for-the-page?ref=bookmarks&amp;id=" << bookmark * 7919 << "\" ADD_DATE=\""
            << 1600000000 + bookmark << "\" LAST_MODIFIED=\"" << 1700000000 + bookmark
            << "\">Caf\xC3\xA9 article number " << bookmark
            << " \xE2\x80\x93 a title of usual length</A>\r\n";
        ++bookmark;
        ++written;
        if (bookmark % 40 == 0 && written < ExportLines - 1) {
            out << "    </DL><p>\r\n";
            ++written;
        }
    }
    out << "</DL><p>\r\n";
}

long PeakMemoryKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmHWM:" && status >> value)
            return value;
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// Records when the view has first painted a converted document.
class MeasuringApplication : public Application
{
public:
    using Application::Application;

    QObject* viewport = nullptr;
    THTMLViewer* viewer = nullptr;
    QElapsedTimer clock;
    qint64 clickAt = -1;
    qint64 firstFrameAt = -1;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool paint = receiver == viewport && event->type() == QEvent::Paint;
        const bool handled = Application::notify(receiver, event);
        if (paint && clickAt >= 0 && firstFrameAt < 0 && viewer->document()->characterCount() > 1)
            firstFrameAt = clock.elapsed();
        return handled;
    }
};

int Measure(int argc, char** argv)
{
    const QString mode = QString::fromLocal8Bit(argv[2]);
    const QString fileName = QString::fromLocal8Bit(argv[3]);
    MeasuringApplication app(argc, argv);
    TFM_Orvilane window;
    window.show();
    auto* viewer = window.findChild<THTMLViewer*>(QStringLiteral("HTMLViewer"));
    auto* convert = window.findChild<QAbstractButton*>(QStringLiteral("BT_Convert"));
    window.findChild<QLineEdit*>(QStringLiteral("ED_HTMLFile"))->setText(fileName);
    app.viewer = viewer;
    app.viewport = viewer->viewport();
    app.clock.start();

    qint64 lastTick = -1;
    qint64 longestStall = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = app.clock.elapsed();
        if (app.clickAt >= 0 && lastTick >= 0)
            longestStall = std::max(longestStall, now - lastTick);
        lastTick = now;
    });
    heartbeat.start();

    QTimer::singleShot(500, [&] {
        app.clickAt = app.clock.elapsed();
        lastTick = app.clickAt;
        if (mode == u"naive") {
            LineList lines;
            ConvertBookmarkFile(QFile::encodeName(fileName).toStdString(), 0, false, lines);
            viewer->QTextBrowser::setHtml(ViewLoader::htmlOfLines(lines));
        } else {
            convert->click();
        }
    });
    // exit, not quit: quit would close the window and free the converted document first.
    QTimer::singleShot(500 + LoadWindowMs, [&] { app.exit(0); });
    app.exec();
    if (mode == u"window" &&
        (window.ConvertedLines()->size() != ExportLines || viewer->IsLoadingInBackground())) {
        std::fprintf(stderr, "the window did not show the whole converted document\n");
        return 1;
    }

    std::printf("%lld %lld %.1f\n", static_cast<long long>(app.firstFrameAt - app.clickAt),
                static_cast<long long>(longestStall), static_cast<double>(PeakMemoryKb()) / 1024.0);
    return 0;
}

struct Figures {
    double firstFrameMs = 0;
    double stallMs = 0;
    double peakMb = 0;
};

Figures RunOnce(const QString& self, const QString& mode, const QString& fileName)
{
    QProcess child;
    child.start(self, {QStringLiteral("--measure"), mode, fileName});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        std::fprintf(stderr, "measuring %s failed: %s\n", qPrintable(mode),
                     child.readAllStandardError().constData());
        return {};
    }
    QString output = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    QTextStream in(&output);
    Figures figures;
    in >> figures.firstFrameMs >> figures.stallMs >> figures.peakMb;
    return figures;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

int Compare(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("export.html"));
    WriteBrowserExport(fileName);

    std::printf("Convert Now on a %d-line browser export, median of %d runs each\n", ExportLines, runs);
    std::printf("%-8s %16s %20s %12s\n", "load", "first frame (ms)", "longest stall (ms)", "peak (MB)");
    for (const QString& mode : {QStringLiteral("window"), QStringLiteral("naive")}) {
        std::vector<double> frame, stall, peak;
        for (int i = 0; i < runs; ++i) {
            const Figures figures = RunOnce(QCoreApplication::applicationFilePath(), mode, fileName);
            frame.push_back(figures.firstFrameMs);
            stall.push_back(figures.stallMs);
            peak.push_back(figures.peakMb);
        }
        std::printf("%-8s %16.0f %20.0f %12.1f\n", qPrintable(mode), Median(frame), Median(stall),
                    Median(peak));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--measure")
        return Measure(argc, argv);
    return Compare(argc, argv);
}
