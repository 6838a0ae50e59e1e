// Convert Now on the largest export the converted document can hold, measured in the real main
// window on the offscreen platform: time from the click to the first painted frame of the
// converted document, the longest stretch without event handling during the whole load, and the
// peak memory. The same figures for a naive load (setHtml of everything in the handler) are
// measured beside them. Each load runs in a fresh process so that peak memory is its own.
// Then Convert Now again and again in one window: the memory in use after 1, 2, 5 and 20
// conversions, each read once the document is whole and laid out, and the peak until then.
// Last, Restore Original of very large files of the shapes that once froze the window (a whole
// export on one line, one huge title, millions of <HR>, and a normal export of many lines), Convert
// Now of the one-line export, and Restore Original of a browser's own store (a Chromium Bookmarks
// file, shown in its netscape form), and Convert Now of the export again: the longest stretch
// without event handling until the document is whole and laid out, that time, the peak memory
// beside the file's size, what Qt needs for the document on view (the part on view of a text shown
// in parts), and the rest of the peak beside the file's size.
//
//   view_bench [runs] [conversions] [MB]  prints the tables (median of runs, 3 by default; up
//                                    to conversions repeats, 20 by default; large files of
//                                    about MB megabytes, 100 by default)
//   view_bench --measure MODE FILE   one load in this process; MODE is "window" or "naive"
//   view_bench --repeat N FILE       N conversions in this process
//   view_bench --restore FILE        Restore Original of FILE in this process
//   view_bench --convert FILE        Convert Now of FILE in this process, measured as a restore
//
// A measurement that fails ends the benchmark with a message and a non-zero exit.

#include "Application.h"
#include "BenchSupport.h"
#include "BrowserExport.h"
#include "Conversion.h"
#include "Mainfrm.h"
#include "THTMLViewer.h"
#include "ViewLoader.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int ExportLines = 16368;
constexpr int LoadWindowMs = 3000; // long enough for the background build and layout to end
constexpr int ConversionLimitMs = 30000;
constexpr int LayoutQuietMs = 300; // no change of the document's size this long: layout has ended
constexpr int RepeatPoints[] = {1, 2, 5, 20};
constexpr int RestoreLimitMs = 120000; // a large file that is not whole and laid out by then fails

[[noreturn]] void fail(const char* what, const QByteArray& detail = {})
{
    std::fflush(stdout);
    std::fprintf(stderr, "view_bench: %s%s%s\n", what, detail.isEmpty() ? "" : ": ",
                 detail.trimmed().constData());
    std::exit(1);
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

// The main window with the file's name typed in, shown.
struct Window {
    explicit Window(const QString& fileName)
    {
        window.show();
        viewer = window.findChild<THTMLViewer*>(QStringLiteral("HTMLViewer"));
        convert = window.findChild<QAbstractButton*>(QStringLiteral("BT_Convert"));
        auto* name = window.findChild<QLineEdit*>(QStringLiteral("ED_HTMLFile"));
        if (viewer == nullptr || convert == nullptr || name == nullptr)
            fail("the main window lacks its view, Convert Now or the file name field");
        name->setText(fileName);
    }

    bool showsWholeExport()
    {
        return window.ConvertedLines()->size() == ExportLines && !viewer->IsLoadingInBackground();
    }

    TFM_Orvilane window;
    THTMLViewer* viewer = nullptr;
    QAbstractButton* convert = nullptr;
};

int Measure(int argc, char** argv)
{
    const QString mode = QString::fromLocal8Bit(argv[2]);
    const QString fileName = QString::fromLocal8Bit(argv[3]);
    MeasuringApplication app(argc, argv);
    Window shown(fileName);
    app.viewer = shown.viewer;
    app.viewport = shown.viewer->viewport();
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
            ConvertBookmarkFile(QFile::encodeName(fileName).toStdString(), UrlStyle::Dash, false, lines);
            shown.viewer->QTextBrowser::setHtml(QString::fromUtf8(ViewLoader::htmlOfLines(lines)));
        } else {
            shown.convert->click();
        }
    });
    // exit, not quit: quit would close the window and free the converted document first.
    QTimer::singleShot(500 + LoadWindowMs, [&] { app.exit(0); });
    app.exec();
    if (mode == u"window" && !shown.showsWholeExport())
        fail("the window did not show the whole converted document");
    if (app.firstFrameAt < 0)
        fail("the view never painted the converted document");
    const long peakKb = statusKilobytes("VmHWM:");
    if (peakKb <= 0)
        fail("no peak memory in /proc/self/status");

    std::printf("%lld %lld %.1f\n", static_cast<long long>(app.firstFrameAt - app.clickAt),
                static_cast<long long>(longestStall), static_cast<double>(peakKb) / 1024.0);
    return 0;
}

// Makes loop exit with 0 once the document is whole and its layout has not grown for
// LayoutQuietMs; quiet is the caller's, so that it lives as long as loop does.
void ExitWhenLaidOut(QEventLoop& loop, QTimer& quiet, THTMLViewer& viewer)
{
    quiet.setSingleShot(true);
    QObject::connect(&quiet, &QTimer::timeout, &loop, [&loop] { loop.exit(0); });
    QObject::connect(&viewer, &THTMLViewer::DocumentComplete, &loop, [&quiet, &viewer] {
        const auto restartQuiet = [&quiet] { quiet.start(LayoutQuietMs); };
        QObject::connect(viewer.document()->documentLayout(),
                         &QAbstractTextDocumentLayout::documentSizeChanged, &quiet, restartQuiet);
        restartQuiet();
    });
}

// Runs the event loop until the document is whole and its layout has stopped growing.
void WaitUntilShownAndLaidOut(Window& shown)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    QTimer quiet;
    ExitWhenLaidOut(loop, quiet, *shown.viewer);
    limit.start(ConversionLimitMs);
    shown.convert->click();
    if (loop.exec() != 0 || !shown.showsWholeExport())
        fail("a conversion did not end with the whole document shown");
}

int Repeat(int argc, char** argv)
{
    const int conversions = std::atoi(argv[2]);
    const QString fileName = QString::fromLocal8Bit(argv[3]);
    Application app(argc, argv);
    Window shown(fileName);
    for (int done = 1; done <= conversions; ++done) {
        WaitUntilShownAndLaidOut(shown);
        const long rssKb = statusKilobytes("VmRSS:");
        const long peakKb = statusKilobytes("VmHWM:");
        if (rssKb <= 0 || peakKb <= 0)
            fail("no resident memory in /proc/self/status");
        if (std::find(std::begin(RepeatPoints), std::end(RepeatPoints), done) != std::end(RepeatPoints))
            std::printf("%d %.1f %.1f\n", done, static_cast<double>(rssKb) / 1024.0,
                        static_cast<double>(peakKb) / 1024.0);
    }
    return 0;
}

// Records the longest time between two beats of a timer on this thread.
class StallWatch
{
public:
    StallWatch()
    {
        beat_.setTimerType(Qt::PreciseTimer);
        beat_.setInterval(1);
        QObject::connect(&beat_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, sinceLast_.elapsed());
            sinceLast_.restart();
        });
        sinceLast_.start();
        beat_.start();
    }
    qint64 longest() const { return std::max(longest_, sinceLast_.elapsed()); }

private:
    QTimer beat_;
    QElapsedTimer sinceLast_;
    qint64 longest_ = 0;
};

// What Qt needs for the document on view: the peak memory of building that document (the part
// on view of a text shown in parts) once more in this process and laying it out at the view's
// width, from the memory in use just before. The view's own document stays, so this is the
// whole of what one more such document costs, its build's passing needs included.
double QtDocumentMb(THTMLViewer& viewer)
{
    const auto* shown = dynamic_cast<const ViewDocument*>(&viewer.FullDocument());
    if (shown == nullptr)
        fail("the view holds no document of its own");
    const ViewSource source = viewer.Source();
    ::malloc_trim(0);
    resetPeakMemory();
    const long beforeKb = statusKilobytes("VmRSS:");
    if (statusKilobytes("VmHWM:") > beforeKb + 1024)
        fail("the peak memory cannot be reset (/proc/self/clear_refs)");
    {
        const std::unique_ptr<ViewDocument> again =
            ViewDocument::buildPart(source, shown->parts(), viewer.PartIndex());
        again->setTextWidth(viewer.viewport()->width());
        again->documentLayout()->documentSize();
    }
    const long peakKb = statusKilobytes("VmHWM:");
    if (beforeKb <= 0 || peakKb <= 0)
        fail("no memory figures in /proc/self/status");
    return static_cast<double>(peakKb - beforeKb) / 1024.0;
}

// Restore Original of a large file: the longest stall and the time until the document is whole
// and its layout has stopped growing, and the memory before and at the peak.
// Restore Original, or Convert Now with convert, of the file named in argv[2].
int Restore(int argc, char** argv, bool convert)
{
    const QString fileName = QString::fromLocal8Bit(argv[2]);
    Application app(argc, argv);
    Window shown(fileName);
    auto* restore = shown.window.findChild<QAbstractButton*>(convert ? QStringLiteral("BT_Convert")
                                                                     : QStringLiteral("BT_Restore"));
    if (restore == nullptr)
        fail("the main window lacks Restore Original or Convert Now");
    {
        // The window shown and settled first.
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
    }
    const long beforeKb = statusKilobytes("VmRSS:");

    QEventLoop loop;
    QTimer quiet;
    ExitWhenLaidOut(loop, quiet, *shown.viewer);
    QTimer::singleShot(RestoreLimitMs, &loop, [&] { loop.exit(1); });
    QElapsedTimer clock;
    const StallWatch watch;
    clock.start();
    QTimer::singleShot(0, restore, &QAbstractButton::click);
    if (loop.exec() != 0 || shown.viewer->IsLoadingInBackground())
        fail("the load did not end with the whole document shown");
    const qint64 wholeMs = clock.elapsed() - LayoutQuietMs;
    const long peakKb = statusKilobytes("VmHWM:");
    if (beforeKb <= 0 || peakKb <= 0)
        fail("no memory figures in /proc/self/status");
    std::printf("%lld %lld %.1f %.1f %.1f\n", static_cast<long long>(watch.longest()),
                static_cast<long long>(wholeMs), static_cast<double>(beforeKb) / 1024.0,
                static_cast<double>(peakKb) / 1024.0, QtDocumentMb(*shown.viewer));
    return 0;
}

// The output of this program run with arguments; nullopt, with the reason on standard error, when
// the run fails.
std::optional<QString> TryChild(const QStringList& arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const bool ended = child.waitForFinished(RestoreLimitMs + 60000);
    if (!ended || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        std::fflush(stdout);
        std::fprintf(stderr, "view_bench: measuring with %s failed%s\n", qPrintable(arguments.join(u' ')),
                     ended ? qPrintable(": " + QString::fromLocal8Bit(child.readAllStandardError()).trimmed())
                           : ": no end in time");
        return std::nullopt;
    }
    return QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
}

QString RunChild(const QStringList& arguments)
{
    std::optional<QString> output = TryChild(arguments);
    if (!output)
        std::exit(1);
    return *output;
}

struct Figures {
    double firstFrameMs = 0;
    double stallMs = 0;
    double peakMb = 0;
};

Figures MeasureOnce(const QString& mode, const QString& fileName)
{
    QString output = RunChild({QStringLiteral("--measure"), mode, fileName});
    QTextStream in(&output);
    Figures figures;
    in >> figures.firstFrameMs >> figures.stallMs >> figures.peakMb;
    if (in.status() != QTextStream::Ok || figures.peakMb <= 0)
        fail("unreadable figures from a load", output.toLocal8Bit());
    return figures;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PrintLoads(int runs, const QString& fileName)
{
    std::printf("Convert Now on a %d-line browser export, median of %d runs each\n", ExportLines, runs);
    std::printf("%-8s %16s %20s %12s\n", "load", "first frame (ms)", "longest stall (ms)", "peak (MB)");
    for (const QString& mode : {QStringLiteral("window"), QStringLiteral("naive")}) {
        std::vector<double> frame, stall, peak;
        for (int i = 0; i < runs; ++i) {
            const Figures figures = MeasureOnce(mode, fileName);
            frame.push_back(figures.firstFrameMs);
            stall.push_back(figures.stallMs);
            peak.push_back(figures.peakMb);
        }
        std::printf("%-8s %16.0f %20.0f %12.1f\n", qPrintable(mode), Median(frame), Median(stall),
                    Median(peak));
    }
}

void PrintRepeats(int conversions, const QString& fileName)
{
    QString output = RunChild({QStringLiteral("--repeat"), QString::number(conversions), fileName});
    QTextStream in(&output);
    std::printf("\nConvert Now %d times in one window\n%-12s %10s %14s %16s\n", conversions, "conversions",
                "RSS (MB)", "x after one", "peak so far (MB)");
    double first = 0;
    int lines = 0;
    for (int done = 0; !in.atEnd();) {
        double rssMb = 0;
        double peakMb = 0;
        in >> done >> rssMb >> peakMb;
        if (in.status() != QTextStream::Ok || rssMb <= 0 || peakMb <= 0)
            fail("unreadable figures from the repeated conversions", output.toLocal8Bit());
        if (first == 0)
            first = rssMb;
        std::printf("%-12d %10.1f %14.2f %16.1f\n", done, rssMb, rssMb / first, peakMb);
        ++lines;
    }
    if (lines == 0)
        fail("no figures from the repeated conversions");
}

// Writes bytes to file in large blocks: first head, then piece again and again up to about
// megabytes, then tail.
void WriteRepeated(const QString& fileName, const QByteArray& head, const QByteArray& piece,
                   const QByteArray& tail, int megabytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        fail("cannot write a large file", file.errorString().toLocal8Bit());
    const QByteArray block = piece.repeated(std::max<qsizetype>(1, (1 << 20) / piece.size()));
    const qint64 wanted = qint64(megabytes) * 1000 * 1000;
    bool written = file.write(head) == head.size();
    while (written && file.size() + block.size() <= wanted)
        written = file.write(block) == block.size();
    written = written && file.write(tail) == tail.size() && file.flush();
    if (!written)
        fail("cannot write a large file", file.errorString().toLocal8Bit());
}

struct Shape {
    const char* name;
    QString fileName;
    const char* mode = "--restore"; // how the window loads it
};

// The large files, of about megabytes each.
std::vector<Shape> WriteShapes(const QTemporaryDir& dir, int megabytes)
{
    const QByteArray head =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
        "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
        "<DL><p>\n";
    const QByteArray tail = "</DL><p>\n";
    const QByteArray bookmark = "<DT><A HREF=\"https://www.example.org/articles/page.html\" "
                                "ADD_DATE=\"1600000000\">Article on something worth keeping</A>";
    const std::vector<Shape> shapes = {
        {"one line", dir.filePath(QStringLiteral("one-line.html"))},
        {"one huge title", dir.filePath(QStringLiteral("huge-title.html"))},
        {"<HR> lines", dir.filePath(QStringLiteral("rules.html"))},
        {"multi-line export", dir.filePath(QStringLiteral("lines.html"))},
        {"one line, Convert", dir.filePath(QStringLiteral("one-line.html")), "--convert"},
        {"Chromium store", dir.filePath(QStringLiteral("Bookmarks"))},
        // Written already, for the tables before: a text shown whole.
        {"export, Convert", dir.filePath(QStringLiteral("export.html")), "--convert"},
    };
    WriteRepeated(shapes[0].fileName, QByteArray(head).replace('\n', ""), bookmark, tail, megabytes);
    WriteRepeated(shapes[1].fileName, head + "<DT><A HREF=\"https://www.example.org/\">",
                  "lorem ipsum dolor sit amet ", "</A>\n" + tail, megabytes);
    // 5 million at 100 MB.
    WriteRepeated(shapes[2].fileName, head, "<HR>\n", tail, megabytes / 4);
    WriteRepeated(shapes[3].fileName, head, "    " + bookmark + '\n', tail, megabytes);
    WriteRepeated(
        shapes[5].fileName,
        R"({"roots": {"bookmark_bar": {"type": "folder", "name": "Bookmarks bar", "children": [)",
        R"({"type": "url", "name": "Article on something worth keeping", )"
        R"("url": "https://www.example.org/articles/page.html", "date_added": "13300000000000000"},)",
        R"({"type": "url", "name": "Last", "url": "https://www.example.org/"}]}}, "version": 1})", megabytes);
    return shapes;
}

// Every shape is measured even when one fails; false when any did.
bool PrintRestores(int megabytes, const QTemporaryDir& dir)
{
    bool measured = true;
    std::printf(
        "\nRestore Original (or Convert Now) of large files (about %d MB; <HR> lines a quarter of that), one "
        "run each\n",
        megabytes);
    std::printf("%-18s %9s %20s %12s %10s %12s %13s %12s\n", "shape", "file (MB)", "longest stall (ms)",
                "whole (ms)", "peak (MB)", "added/file", "Qt's doc (MB)", "rest/file");
    for (const Shape& shape : WriteShapes(dir, megabytes)) {
        const double fileMb = static_cast<double>(QFileInfo(shape.fileName).size()) / (1024.0 * 1024.0);
        std::optional<QString> output = TryChild({QString::fromLatin1(shape.mode), shape.fileName});
        if (!output) {
            std::printf("%-18s %9.1f %20s\n", shape.name, fileMb, "failed");
            measured = false;
            continue;
        }
        QTextStream in(&*output);
        double stallMs = 0, wholeMs = 0, beforeMb = 0, peakMb = 0, documentMb = 0;
        in >> stallMs >> wholeMs >> beforeMb >> peakMb >> documentMb;
        if (in.status() != QTextStream::Ok || peakMb <= 0)
            fail("unreadable figures from a restore", output->toLocal8Bit());
        std::printf("%-18s %9.1f %20.0f %12.0f %10.1f %12.2f %13.1f %12.2f\n", shape.name, fileMb, stallMs,
                    wholeMs, peakMb, (peakMb - beforeMb) / fileMb, documentMb,
                    (peakMb - beforeMb - documentMb) / fileMb);
    }
    return measured;
}

int Compare(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int conversions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const int megabytes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 100;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder", dir.errorString().toLocal8Bit());
    const QString fileName = dir.filePath(QStringLiteral("export.html"));
    writeBrowserExport(QFile::encodeName(fileName).toStdString());
    PrintLoads(runs, fileName);
    PrintRepeats(conversions, fileName);
    return PrintRestores(megabytes, dir) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--measure")
        return Measure(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--repeat")
        return Repeat(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--restore")
        return Restore(argc, argv, false);
    if (argc == 3 && std::string(argv[1]) == "--convert")
        return Restore(argc, argv, true);
    return Compare(argc, argv);
}
