/*
 * Prints generated bookmark pages to PDF files in temporary folders and checks the page texts,
 * images and error messages that come out. For the comparisons with Qt, a Shown builds the
 * document from a ViewSource, its own print() writes the reference PDF, and DocumentPrinter prints
 * the same source to a second file. Jobs end through the finished signal, whose first argument is
 * the error message, so a QSignalSpy has to be attached before start() and the event loop has to
 * run until the signal comes. The test of long texts leaves DocumentPrinter out and runs a
 * PrintJob directly, with limits of its own. The cancel test drives the progress dialog from a
 * timer while the job runs.
 */
#include "DocumentPrinter.h"
#include "PdfPages.h"
#include "PlatformError.h"
#include "PrintJob.h"
#include "SampleBookmarks.h"
#include "ViewDocument.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPageRanges>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A bookmark list long enough for several pages, every line different so that pages can be told apart.
QString BookmarkLines(int count)
{
    return QString::fromStdString(bookmarkList(numberedBookmarks({
        .count = static_cast<std::size_t>(count),
        .title =
            [](std::size_t n) {
                // The " - " right after the number lets a search for "Bookmark 1 - " pass over
                // "Bookmark 10 - ", which the test of printing in parts relies on.
                return "Bookmark " + std::to_string(n) + " - https://example.org/" + std::to_string(n);
            },
    })));
}

// What the view shows: the source a job is given, and the document the view builds of it, which Qt's own
// printing is given for reference.
struct Shown {
    explicit Shown(const QString& html, const ViewSettings& settings = {})
        : source{html.toUtf8(), settings}, document(ViewDocument::build(source))
    {
    }
    // Must stay declared before document: members are initialized in the order of declaration, and
    // document is built from source.
    ViewSource source;
    std::unique_ptr<ViewDocument> document;
};

// A high-resolution QPrinter already set to write one PDF file, for the code that takes a bare
// printer: the document's own print() and PrintJob.
class PdfPrinter
{
public:
    explicit PdfPrinter(const QString& fileName) : printer(QPrinter::HighResolution)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
    }
    QPrinter printer;
};

// Long enough for the largest job under the sanitizers; a job that hangs fails instead of waiting forever.
constexpr int JobTimeoutMs = 300'000;

// Hands back the printer it was given, so that start() or printer() can be chained to the call.
// The output has to be set before start().
DocumentPrinter& ToPdf(DocumentPrinter& printer, const QString& fileName)
{
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    printer.printer().setOutputFileName(fileName);
    return printer;
}

// Waits for the end of the job that start() began; its error message, empty when there was none.
QString WaitForTheEnd(QSignalSpy& ended, const DocumentPrinter& printer)
{
    // The spy is looked at first because wait() only notices a signal that comes after it is
    // called; for a job that has already ended it would sit out the whole timeout.
    if (ended.isEmpty() && !ended.wait(JobTimeoutMs)) {
        ADD_FAILURE() << "the job did not end";
        // Not empty, so that callers that expect an empty message fail as well.
        return "no end";
    }
    // One job gives one finished signal, and by the time it has been handled the printer must
    // count as free again.
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(printer.isPrinting());
    return ended.first().first().toString();
}

// Prints as the window does and waits for the job's end; its error message, empty when there was none.
QString PrintToTheEnd(DocumentPrinter& printer, const ViewSource& source, int fromPage, int toPage)
{
    // Attached before start(), so that a job that ends at once is still recorded. A PlatformError
    // thrown by start() passes through to the caller.
    QSignalSpy ended(&printer, &DocumentPrinter::finished);
    printer.start(source, fromPage, toPage);
    return WaitForTheEnd(ended, printer);
}

// With the default range the whole document is printed, since a last page past the end means up to
// the end. A job that reports an error fails the test here.
void PrintToPdf(const ViewSource& source, const QString& fileName, int fromPage = 1, int toPage = 9999)
{
    DocumentPrinter printer;
    EXPECT_EQ(PrintToTheEnd(ToPdf(printer, fileName), source, fromPage, toPage), QString());
}

class DocumentPrinterTest : public testing::Test
{
protected:
    // Runs before each test on a fresh fixture. A failed ASSERT here keeps the test body from
    // running, so the tests can count on at least four reference pages, the highest fixed page
    // number that the range cases name.
    void SetUp() override
    {
        ASSERT_TRUE(output.isValid());
        // Qt's own printing of the whole document is the reference for what each page holds.
        PdfPrinter reference(output.filePath("reference.pdf"));
        shown.document->print(&reference.printer);
        referencePages = PdfPageTexts(output.filePath("reference.pdf"));
        ASSERT_GE(referencePages.size(), 4) << "the document must fill several pages";
    }

    // Turns page numbers, which count from 1, into the reference texts, which are indexed from 0.
    // Numbers may repeat and their order is kept: {1, 2, 1, 2} gives the texts at 0, 1, 0, 1. Each
    // number must lie between 1 and the count of reference pages.
    QStringList pagesOf(const std::vector<int>& pageNumbers) const
    {
        QStringList pages;
        for (int page : pageNumbers)
            pages << referencePages.at(page - 1);
        return pages;
    }

    QTemporaryDir output;
    Shown shown{BookmarkLines(300)};
    QStringList referencePages;
};

// One print request and the pages it must give. The expected pages are a function because the page
// count is known only once the reference has been printed.
struct RangeCase {
    const char* name;
    int fromPage;
    int toPage;
    const char* pageRanges; // set on the printer, as the dialog's free-form field does
    int copies;
    bool collate;
    std::function<std::vector<int>(int pageCount)> expectedPages;
};

// Both ends are included: 3 to 5 gives 3, 4, 5. The list is empty when from is greater than to.
std::vector<int> PagesFromTo(int from, int to)
{
    std::vector<int> pages;
    for (int page = from; page <= to; ++page)
        pages.push_back(page);
    return pages;
}

TEST_F(DocumentPrinterTest, PrintsExactlyTheChosenPagesOncePerCopy)
{
    const std::vector<RangeCase> cases = {
        {"all pages: 1 to 9999 is the whole document", 1, 9999, "", 1, false,
         [](int count) { return PagesFromTo(1, count); }},
        {"range: pages 2 to 3", 2, 3, "", 1, false, [](int) { return PagesFromTo(2, 3); }},
        {"range: one page", 2, 2, "", 1, false, [](int) { return std::vector<int>{2}; }},
        {"range: a last page past the end means up to the end", 3, 9999, "", 1, false,
         [](int count) { return PagesFromTo(3, count); }},
        {"free-form ranges: 1,3-4", 1, 4, "1,3-4", 1, false,
         [](int) {
             return std::vector<int>{1, 3, 4};
         }},
        {"free-form ranges: a part past the end is left out", 1, 9999, "2,4-9000", 1, false,
         [](int count) {
             // With a document of six pages this gives 4, 5, 6, and the insertion in front makes
             // it 2, 4, 5, 6.
             std::vector<int> pages = PagesFromTo(4, count);
             pages.insert(pages.begin(), 2);
             return pages;
         }},
        {"copies: two collated copies of pages 1 to 2", 1, 2, "", 2, true,
         [](int) {
             // No print queue stands behind a file to make the copies, so the PDF itself must hold
             // every page of both, here one whole copy after the other.
             return std::vector<int>{1, 2, 1, 2};
         }},
        {"copies: two uncollated copies of pages 1 to 2", 1, 2, "", 2, false,
         [](int) {
             // Uncollated copies repeat each page before the next one begins.
             return std::vector<int>{1, 1, 2, 2};
         }},
        {"copies: three collated copies of the free-form range 2,4", 1, 9999, "2,4", 3, true,
         [](int) { return std::vector<int>{2, 4, 2, 4, 2, 4}; }},
    };
    const int pageCount = int(referencePages.size());
    for (const RangeCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The row's index names the file, 0.pdf for the first row, so no row can read pages that
        // another one left. This needs row to be a reference into cases, not a copy.
        const QString fileName = output.filePath(QString("%1.pdf").arg(&row - cases.data()));
        DocumentPrinter pdf;
        QPrinter& printer = ToPdf(pdf, fileName).printer();
        // The printer's page ranges stay untouched when the row's text is empty; fromPage and
        // toPage then choose alone.
        if (*row.pageRanges)
            printer.setPageRanges(QPageRanges::fromString(row.pageRanges));
        printer.setCopyCount(row.copies);
        printer.setCollateCopies(row.collate);

        EXPECT_EQ(PrintToTheEnd(pdf, shown.source, row.fromPage, row.toPage), QString());

        const std::vector<int> expected = row.expectedPages(pageCount);
        if (expected.empty()) {
            EXPECT_FALSE(QFile::exists(fileName)) << "nothing, not even a blank page, is printed";
        } else {
            EXPECT_EQ(PdfPageTexts(fileName), pagesOf(expected));
        }
    }
}

// Puts the numbers 1 to count in place of %1, so that items differ and a lost, doubled or moved
// one shows up in the page texts.
QString Repeated(int count, const QString& pattern)
{
    QString html;
    for (int item = 1; item <= count; ++item)
        html += pattern.arg(item);
    return html;
}

// The job prints its own copy of the document, laid out in its own thread; whatever the document's shape,
// the pages must come out as Qt's own printing of the document gives them.
TEST_F(DocumentPrinterTest, PagesMatchQtsOwnPrintingWhateverTheDocumentHolds)
{
    const struct {
        const char* name;
        QString html;
    } cases[] = {
        {"bookmark folders, nested", "<DL><p><DT><H3>Outer</H3><DL><p>" + BookmarkLines(700) +
                                         "<DT><H3>Inner</H3><DL><p>" + BookmarkLines(300) +
                                         "</DL><p></DL><p></DL>"},
        {"numbered list longer than a piece: numbering runs on",
         "<ol>" + Repeated(900, "<li>item %1</li>") + "</ol>"},
        {"bulleted list beside paragraphs", Repeated(200, "<p>text %1</p>") + "<ul>" +
                                                Repeated(700, "<li>point %1</li>") + "</ul>" +
                                                Repeated(200, "<p>after %1</p>")},
        {"table longer than a piece", "<table border=1>" +
                                          Repeated(700, "<tr><td>row %1</td><td>cell</td></tr>") +
                                          "</table><p>after the table</p>"},
        {"preformatted text", "<pre>" + Repeated(800, "  line %1\n") + "</pre>"},
        {"first block with its own format", "<h1 align=center>Bookmarks</h1>" + BookmarkLines(600)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Shown shaped(row.html);
        PdfPrinter qtOwn(output.filePath("qt-own.pdf"));
        shaped.document->print(&qtOwn.printer);
        PrintToPdf(shaped.source, output.filePath("ours.pdf"));

        const QStringList expected = PdfPageTexts(output.filePath("qt-own.pdf"));
        // Guards the comparison below: two empty lists would be equal although nothing had been
        // printed.
        ASSERT_GE(expected.size(), 2);
        EXPECT_EQ(PdfPageTexts(output.filePath("ours.pdf")), expected);
    }
}

TEST_F(DocumentPrinterTest, RangeStartingAfterTheEndPrintsNothing)
{
    const int pageCount = int(referencePages.size());
    // With a document of six pages the ranges are 7 to 9999, 7 to 7 and 9999 to 9999.
    for (const auto& [from, to] :
         {std::pair{pageCount + 1, 9999}, std::pair{pageCount + 1, pageCount + 1}, std::pair{9999, 9999}}) {
        SCOPED_TRACE(QString("pages %1 to %2").arg(from).arg(to).toStdString());
        const QString fileName = output.filePath("past-the-end.pdf");
        // Also expects an empty error message: a range without pages is a job that ends normally,
        // not a failure.
        PrintToPdf(shown.source, fileName, from, to);
        EXPECT_FALSE(QFile::exists(fileName));
    }
}

TEST_F(DocumentPrinterTest, EmptyViewPrintsNothing)
{
    const QString fileName = output.filePath("empty.pdf");
    PrintToPdf(ViewSource(), fileName);
    EXPECT_FALSE(QFile::exists(fileName)) << "an empty view gives no blank sheet";
}

// A way to break the output and the start of the message it must lead to. Only the start is
// compared, so the text after it may vary.
struct FailureCase {
    const char* name;
    std::function<void(QPrinter&, const QString& outputDir)> prepare;
    const char* message;
};

TEST_F(DocumentPrinterTest, FailuresAreReportedNeverPassedOver)
{
    // Stands where a folder would be needed in the case "output file below a regular file".
    QFile regularFile(output.filePath("regular-file"));
    ASSERT_TRUE(regularFile.open(QIODevice::WriteOnly));
    regularFile.close();

    const std::vector<FailureCase> cases = {
        // What Qt's dialog hands back when no printer exists and no file was chosen.
        {"no printer and no file: a PDF printer without a file name",
         [](QPrinter& printer, const QString&) { printer.setOutputFormat(QPrinter::PdfFormat); },
         "No printer is available"},
        {"output file in a folder that does not exist",
         [](QPrinter& printer, const QString& dir) { printer.setOutputFileName(dir + "/missing/out.pdf"); },
         "Cannot create file "},
        {"output file below a regular file",
         [](QPrinter& printer, const QString& dir) {
             printer.setOutputFileName(dir + "/regular-file/out.pdf");
         },
         "Cannot create file "},
        {"output file on a full device",
         [](QPrinter& printer, const QString& dir) {
             // On Linux /dev/full can be opened but every write to it fails for lack of space. The
             // link gives it a name in the test's folder, so the failure comes while writing and
             // not while creating the file.
             QFile::link("/dev/full", dir + "/full.pdf");
             printer.setOutputFileName(dir + "/full.pdf");
         },
         "Cannot write file "},
        {"output file is a folder",
         [](QPrinter& printer, const QString& dir) { printer.setOutputFileName(dir); },
         "Cannot create file "},
    };
    for (const FailureCase& row : cases) {
        SCOPED_TRACE(row.name);
        DocumentPrinter printer;
        row.prepare(printer.printer(), output.path());
        // Said at once when there is nowhere to print, otherwise at the job's end.
        QString message;
        // Both ways of reporting end up in message: start() may throw a PlatformError, or the job
        // may run and hand its error over with finished. A job that ends without an error leaves
        // message empty and fails the check below.
        try {
            message = PrintToTheEnd(printer, shown.source, 1, 9999);
        } catch (const PlatformError& error) {
            message = QString::fromUtf8(error.what());
        }
        EXPECT_TRUE(message.startsWith(row.message)) << message.toStdString();
        // Needed for the case where start() throws, as WaitForTheEnd() with its own check is then
        // never reached.
        EXPECT_FALSE(printer.isPrinting());
    }
}

TEST_F(DocumentPrinterTest, SecondPrintWhileOneRunsFailsAndTheFirstCompletes)
{
    // Long enough for the first job to be still running when the second start() is tried.
    const Shown longer(BookmarkLines(3000));
    DocumentPrinter printer;
    QSignalSpy ended(&printer, &DocumentPrinter::finished);
    ToPdf(printer, output.filePath("first.pdf")).start(longer.source, 1, 9999);
    ASSERT_TRUE(printer.isPrinting());
    try {
        printer.start(longer.source, 1, 9999);
        ADD_FAILURE() << "a second job started";
    } catch (const PlatformError& error) {
        EXPECT_STREQ(error.what(), "Printing in progress");
    }
    // The refused start() must not show up in the spy either: WaitForTheEnd() expects exactly one
    // finished signal, that of the first job.
    EXPECT_EQ(WaitForTheEnd(ended, printer), QString());

    PdfPrinter whole(output.filePath("whole.pdf"));
    longer.document->print(&whole.printer);
    EXPECT_EQ(PdfPageTexts(output.filePath("first.pdf")), PdfPageTexts(output.filePath("whole.pdf")));
}

// The window shows another document at every conversion; a job prints the source it was given, whatever
// becomes of the window's afterwards.
TEST_F(DocumentPrinterTest, JobPrintsTheDocumentAsItWasWhenItStarted)
{
    const struct {
        const char* name;
        // Changes the very ViewSource object that was passed to start(), while the job is running.
        std::function<void(ViewSource&)> meanwhile;
    } cases[] = {
        {"another text shown", [](ViewSource& source) { source.html = BookmarkLines(200).toUtf8(); }},
        {"nothing shown any more", [](ViewSource& source) { source = ViewSource(); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Shown before(BookmarkLines(3000));
        // The reference has to be printed before the source is changed.
        PdfPrinter reference(output.filePath("reference-before-change.pdf"));
        before.document->print(&reference.printer);

        DocumentPrinter printer;
        QSignalSpy ended(&printer, &DocumentPrinter::finished);
        ToPdf(printer, output.filePath("changed.pdf")).start(before.source, 1, 9999);
        // Follows start() directly, without a turn of the event loop in between, so the change
        // comes as early in the job as the caller can make it.
        row.meanwhile(before.source);
        EXPECT_EQ(WaitForTheEnd(ended, printer), QString());
        EXPECT_EQ(PdfPageTexts(output.filePath("changed.pdf")),
                  PdfPageTexts(output.filePath("reference-before-change.pdf")));
    }
}

} // namespace

namespace {

// The sizes of the images in a PDF, as pdfimages lists them.
QList<QSize> PdfImageSizes(const QString& pdfPath)
{
    QProcess images;
    images.start("pdfimages", {"-list", pdfPath});
    images.waitForFinished();
    // Two heading lines, then one line per image: page, num, type, width, height, ...
    QList<QSize> sizes;
    const QStringList lines =
        QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The result is an empty list when there are no more than the two heading lines, or no output
    // at all.
    for (const QString& line : lines.mid(2)) {
        // simplified() reduces the padding between columns to single spaces. A line "1 0 image 40
        // 30 ..." then splits so that fields 3 and 4 hold 40 and 30; the size check keeps shorter
        // lines from being indexed past their end.
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() > 4)
            sizes << QSize(fields[3].toInt(), fields[4].toInt());
    }
    return sizes;
}

TEST(DocumentPrinterImages, ImagesOnPaperAreTheViewsPlaceholders)
{
    QTemporaryDir output;
    // A real, readable picture of 40 by 30 pixels: if the job did load it, that size would turn up
    // in the PDF's image list.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    ASSERT_TRUE(picture.save(output.filePath("picture.png")));
    ViewSettings imagesOff;
    // Only the folder of this address matters: it makes the relative "picture.png" point to the
    // file saved above. No page.html is written.
    imagesOff.baseUrl = QUrl::fromLocalFile(output.filePath("page.html"));
    const Shown shown("<p>before <img src=\"picture.png\"> after</p>" + BookmarkLines(400) +
                          "<p><img src=\"https://example.org/remote.png\"></p>",
                      imagesOff);

    const QString fileName = output.filePath("images.pdf");
    PrintToPdf(shown.source, fileName);

    // Two entries are expected, one for the local picture at the start and one for the remote
    // picture at the end of the text.
    const QSize placeholder = ViewDocument::placeholderImage().size();
    EXPECT_EQ(PdfImageSizes(fileName), QList<QSize>({placeholder, placeholder}))
        << "the picture beside the page is not read while images are off";
}

} // namespace

namespace {

// A text too long for one document is printed part after part, each from a new page, numbered on
// from the part before; a range picks pages of any part.
TEST(DocumentPrinterParts, ALongTextIsPrintedInPartsEachFromANewPage)
{
    QTemporaryDir output;
    const Shown shown(BookmarkLines(300));
    constexpr DocumentParts::Limits hundredBlocks{0, 0, 1 << 30, 100};
    // Runs the job in the test's own thread, with a cancel flag that stays false and progress that
    // is ignored. The printer still exists when the file is read, so run() must have finished the
    // PDF by the time it returns.
    const auto print = [&](const QString& name, int fromPage, int toPage) {
        PdfPrinter pdf(output.filePath(name));
        const std::atomic<bool> cancelled = false;
        PrintJob(shown.source, pdf.printer, fromPage, toPage, hundredBlocks).run(cancelled, [](int) {});
        return PdfPageTexts(output.filePath(name));
    };
    const QStringList pages = print("parts.pdf", 1, 9999);
    ASSERT_GE(pages.size(), 4);
    // Position of the last bookmark found. Each search begins there, so a bookmark that is missing
    // or stands before its predecessor gives -1 and fails the check.
    qsizetype at = 0;
    for (int n = 1; n <= 300; ++n) {
        const qsizetype found = pages.join(u' ').indexOf(QStringLiteral("Bookmark %1 - ").arg(n), at);
        ASSERT_GE(found, at) << "bookmark " << n << " printed once, in order";
        at = found;
    }
    // The page number is the last text on each page. The space in front of it keeps page 7 from
    // being satisfied by a 17.
    for (int page = 1; page <= pages.size(); ++page)
        EXPECT_TRUE(pages[page - 1].endsWith(QStringLiteral(" %1").arg(page)))
            << pages[page - 1].toStdString();
    const qsizetype lastPages = pages.size();
    // With nine pages this prints 2 to 8 and compares them with the seven texts from index 1 on.
    // As the texts include the page numbers, a range must also keep the numbering of the whole
    // document.
    EXPECT_EQ(print("range.pdf", 2, int(lastPages) - 1), pages.mid(1, lastPages - 2));
}

// Finds the dialog among the application's top-level windows, as the tests hold no pointer to it.
// Null means that none exists at the moment.
QProgressDialog* ProgressDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<QProgressDialog*>(widget))
            return progress;
    return nullptr;
}

// Cancel in the progress dialog at any stage of the job, or the printer going away with the window:
// nothing, not half a document, is left.
TEST(DocumentPrinterCancel, CancelLeavesNoPrintedFile)
{
    const struct {
        const char* name;
        // The dialog's value must be greater than this before the job is stopped; with -1 the
        // first value from 0 upwards is enough.
        int cancelPastPercent;
        bool deletePrinter; // rather than press Cancel
    } cases[] = {{"while the document is laid out", -1, false},
                 {"while pages are painted", PrintJob::PaintingStarts + 2, false},
                 {"printer deleted while pages are painted", PrintJob::PaintingStarts + 2, true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir output;
        // Long enough for the timer to catch the job in the wanted stage before it ends.
        const Shown shown(BookmarkLines(10000));
        // Held by pointer because one case destroys the printer in the middle of its job.
        auto printer = std::make_unique<DocumentPrinter>();
        QSignalSpy ended(printer.get(), &DocumentPrinter::finished);
        QTimer watcher;
        watcher.setInterval(1);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QProgressDialog* progress = ProgressDialog();
            if (!progress || progress->value() <= row.cancelPastPercent)
                return;
            // Stopped first, so that no later tick presses Cancel or deletes the printer a second
            // time.
            watcher.stop();
            if (row.deletePrinter)
                printer.reset();
            else
                progress->findChild<QPushButton*>()->click();
        });
        const QString fileName = output.filePath("cancelled.pdf");
        ToPdf(*printer, fileName).start(shown.source, 1, 9999);
        watcher.start();
        if (row.deletePrinter) {
            // The finished signal cannot be waited for here, since its sender is what gets
            // deleted. The wait runs the event loop, which the watcher needs in order to fire.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !printer; }, JobTimeoutMs));
            EXPECT_EQ(ProgressDialog(), nullptr) << "the progress dialog goes with the printer";
        } else {
            // Cancelling is not an error: the job still signals its end, with an empty message.
            EXPECT_EQ(WaitForTheEnd(ended, *printer), QString());
        }
        EXPECT_FALSE(QFile::exists(fileName)) << PdfPageTexts(fileName).size() << " pages written";
    }
}

} // namespace
