// Prints through a real CUPS queue whose backend writes PDF files, set up by cups-queue.sh.
#include "BookmarkFiles.h"
#include "DialogSeams.h"
#include "DocumentPrinter.h"
#include "MessageBox.h"
#include "PdfPages.h"
#include "TPrintDialog.h"
#include "ViewDocument.h"
#include "WindowPrint.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

struct Queue {
    QString name;
    QString outputDir;
};

// The queue the fixture set up, or nothing when it could not set one up.
std::optional<Queue> TestQueue()
{
    QFile state(qEnvironmentVariable("ORVILANE_CUPS_STATE_DIR") + "/queue");
    if (!state.open(QIODevice::ReadOnly))
        return std::nullopt;
    Queue queue;
    for (const QByteArray& line : state.readAll().split('\n')) {
        if (line.startsWith("queue="))
            queue.name = QString::fromUtf8(line.mid(6));
        else if (line.startsWith("out="))
            queue.outputDir = QString::fromUtf8(line.mid(4));
    }
    return queue;
}

bool QueueHasJobs(const QString& queue)
{
    QProcess lpstat;
    lpstat.start("lpstat", {"-o", queue});
    lpstat.waitForFinished();
    return !lpstat.readAllStandardOutput().trimmed().isEmpty();
}

// Waits for the queue to finish its job and hands back the one PDF it wrote.
QString PdfWrittenBy(const Queue& queue)
{
    const QDeadlineTimer deadline(60'000);
    QStringList written;
    while (!deadline.hasExpired()) {
        written = QDir(queue.outputDir).entryList({"*.pdf"}, QDir::Files);
        if (!written.isEmpty() && !QueueHasJobs(queue.name))
            return QDir(queue.outputDir).filePath(written.first());
        QTest::qWait(100);
    }
    return {};
}

// The latest job of the queue as CUPS holds it, with the copies and collation it was given.
QString LatestJobAttributes(const QString& queue)
{
    QProcess lpstat;
    lpstat.start("lpstat", {"-W", "completed", "-o", queue});
    lpstat.waitForFinished();
    int latest = 0;
    const QRegularExpression jobId("^" + QRegularExpression::escape(queue) + R"(-(\d+)\s)",
                                   QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& job :
         jobId.globalMatch(QString::fromUtf8(lpstat.readAllStandardOutput())))
        latest = std::max(latest, job.captured(1).toInt());
    QProcess ipptool;
    ipptool.start("ipptool",
                  {"-tv", QString("ipp://localhost/jobs/%1").arg(latest), "get-job-attributes.test"});
    ipptool.waitForFinished();
    return QString::fromUtf8(ipptool.readAllStandardOutput());
}

// Page k holds k lines of text, so that pages can be told apart in the queue's
// PDF, whose fonts give no readable text.
QString PagesOfDifferentLength(int pageCount)
{
    QString html;
    for (int page = 1; page <= pageCount; ++page) {
        for (int line = 1; line <= page; ++line)
            html += QString("<p%1>Page %2 line %3</p>\n")
                        .arg(line == page && page < pageCount ? " style=\"page-break-after: always\"" : "")
                        .arg(page)
                        .arg(line);
    }
    return html;
}

struct CupsCase {
    const char* name;
    int fromPage;
    int toPage;
    int copies;
    bool collate;
    std::vector<int> expectedPages; // page numbers of the document, in the order the queue writes them
};

TEST(CupsPrinting, QueueGetsTheChosenPagesAndCopiesOnce)
{
    const std::optional<Queue> queue = TestQueue();
    if (!queue)
        GTEST_SKIP() << "no CUPS test queue (see the output of the set-up test): CUPS printing not tested";
    ASSERT_FALSE(QPrinterInfo::printerInfo(queue->name).isNull()) << "Qt does not see the queue";

    const ViewSource source{PagesOfDifferentLength(4).toUtf8(), {}};

    const std::vector<CupsCase> cases = {
        {"all pages", 1, 9999, 1, false, {1, 2, 3, 4}},
        {"range: pages 2 to 3", 2, 3, 1, false, {2, 3}},
        {"range: past the end of the document, up to the end", 3, 9999, 1, false, {3, 4}},
        // CUPS makes the copies, so the job holds each page once: collated copies are laid out by CUPS's
        // own filter for this queue, uncollated ones are left to the device (which cups-pdf ignores).
        // Pages multiplied here as well would come out twice over.
        {"copies: two collated copies of pages 1 to 2", 1, 2, 2, true, {1, 2, 1, 2}},
        {"copies: two uncollated copies of pages 1 to 2", 1, 2, 2, false, {1, 2}},
    };
    for (const CupsCase& row : cases) {
        SCOPED_TRACE(row.name);
        for (const QString& old : QDir(queue->outputDir).entryList(QDir::Files))
            QFile::remove(QDir(queue->outputDir).filePath(old));

        DocumentPrinter printing;
        QPrinter& printer = printing.printer();
        printer.setPrinterName(queue->name);
        ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
        printer.setCopyCount(row.copies);
        printer.setCollateCopies(row.collate);
        QSignalSpy ended(&printing, &DocumentPrinter::finished);
        printing.start(source, row.fromPage, row.toPage);
        ASSERT_TRUE(ended.wait(60'000)) << "the job did not end";
        EXPECT_EQ(ended.first().first().toString(), QString());

        const QString pdf = PdfWrittenBy(*queue);
        ASSERT_FALSE(pdf.isEmpty()) << "the queue wrote no PDF";
        QList<int> expectedLineCounts;
        for (int page : row.expectedPages)
            expectedLineCounts << page;
        EXPECT_EQ(PdfPageLineCounts(pdf), expectedLineCounts);

        const QString job = LatestJobAttributes(queue->name);
        // CUPS leaves out the attributes that keep their defaults: one copy, not collated.
        EXPECT_EQ(job.contains(QString("copies (integer) = %1").arg(row.copies)), row.copies > 1)
            << job.toStdString();
        EXPECT_EQ(job.contains("Collate (boolean) = true"), row.collate && row.copies > 1)
            << job.toStdString();
    }
}

void EmptyFolder(const QString& folder)
{
    for (const QString& old : QDir(folder).entryList(QDir::Files))
        QFile::remove(QDir(folder).filePath(old));
}

// The window's Print command with the test queue picked in the dialog: the queue gets the pages that the
// same choice gives in a PDF file, and a file chosen afterwards turns the queue off again.
TEST(CupsPrinting, PrintCommandPrintsOnThePrinterPickedInTheDialog)
{
    const std::optional<Queue> queue = TestQueue();
    if (!queue)
        GTEST_SKIP() << "no CUPS test queue (see the output of the set-up test): CUPS printing not tested";
    const DialogSeams seams;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const WindowDriver driver;
    // Without the heading every page but the last holds as many lines as the next, in the file as in the
    // queue's PDF; the short last page tells which pages came out.
    const QByteArray withoutHeading = bookmarkExport(250).replace("<H1>Bookmarks</H1>\r\n", "");
    driver.convert(writeTestFile(dir.filePath("long.htm"), withoutHeading));

    using Range = TPrintDialog::TPrintRange;
    struct Row {
        const char* what;
        TPrintDialog::Answer answer;
    };
    const Row rows[] = {
        {"all pages", {.range = Range::prAllPages}},
        {"range: up to the last page", {.range = Range::prPageNums, .fromPage = 4, .toPage = 9999}},
        {"two collated copies of a range",
         {.range = Range::prPageNums, .fromPage = 4, .toPage = 5, .copies = 2, .collate = true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TPrintDialog::Answer toFile = row.answer;
        toFile.outputFileName = dir.filePath("file.pdf");
        ASSERT_TRUE(printThroughWindow(driver, toFile));
        const QList<int> filePages = PdfPageLineCounts(toFile.outputFileName);
        ASSERT_GE(filePages.size(), 2);
        ASSERT_LT(filePages.last(), filePages.first()) << "the last page must be short";

        EmptyFolder(queue->outputDir);
        TPrintDialog::Answer toQueue = row.answer;
        toQueue.printerName = queue->name;
        ASSERT_TRUE(printThroughWindow(driver, toQueue));
        EXPECT_EQ(MessageBox::shownCount(), 0) << "no error";

        const QString pdf = PdfWrittenBy(*queue);
        ASSERT_FALSE(pdf.isEmpty()) << "the queue wrote no PDF";
        EXPECT_EQ(PdfPageLineCounts(pdf), filePages);
    }
}

} // namespace
