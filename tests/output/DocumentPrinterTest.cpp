#include "DocumentPrinter.h"
#include "PdfPages.h"
#include "PlatformError.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPageRanges>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

// A bookmark list long enough for several pages, every line different so that pages can be told apart.
QString BookmarkLines(int count)
{
    QString html = "<DL><p>\n";
    for (int line = 1; line <= count; ++line)
        html += QString("<DT><A HREF=\"https://example.org/%1\">Bookmark %1 - https://example.org/%1</A>\n")
                    .arg(line);
    return html + "</DL><p>\n";
}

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

class DocumentPrinterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(output.isValid());
        document.setHtml(BookmarkLines(300));
        // Qt's own printing of the whole document is the reference for what each page holds.
        PdfPrinter reference(output.filePath("reference.pdf"));
        document.print(&reference.printer);
        referencePages = PdfPageTexts(output.filePath("reference.pdf"));
        ASSERT_GE(referencePages.size(), 4) << "the document must fill several pages";
    }

    QStringList pagesOf(const std::vector<int>& pageNumbers) const
    {
        QStringList pages;
        for (int page : pageNumbers)
            pages << referencePages.at(page - 1);
        return pages;
    }

    QTemporaryDir output;
    QTextDocument document;
    QStringList referencePages;
};

struct RangeCase {
    const char* name;
    int fromPage;
    int toPage;
    const char* pageRanges; // set on the printer, as the dialog's free-form field does
    int copies;
    bool collate;
    std::function<std::vector<int>(int pageCount)> expectedPages;
};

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
             std::vector<int> pages = PagesFromTo(4, count);
             pages.insert(pages.begin(), 2);
             return pages;
         }},
        {"copies: two collated copies of pages 1 to 2", 1, 2, "", 2, true,
         [](int) {
             return std::vector<int>{1, 2, 1, 2};
         }},
        {"copies: two uncollated copies of pages 1 to 2", 1, 2, "", 2, false,
         [](int) {
             return std::vector<int>{1, 1, 2, 2};
         }},
        {"copies: three collated copies of the free-form range 2,4", 1, 9999, "2,4", 3, true,
         [](int) { return std::vector<int>{2, 4, 2, 4, 2, 4}; }},
    };
    const int pageCount = int(referencePages.size());
    for (const RangeCase& row : cases) {
        SCOPED_TRACE(row.name);
        const QString fileName = output.filePath(QString("%1.pdf").arg(&row - cases.data()));
        PdfPrinter pdf(fileName);
        if (*row.pageRanges)
            pdf.printer.setPageRanges(QPageRanges::fromString(row.pageRanges));
        pdf.printer.setCopyCount(row.copies);
        pdf.printer.setCollateCopies(row.collate);

        DocumentPrinter::print(document, pdf.printer, row.fromPage, row.toPage, nullptr);

        const std::vector<int> expected = row.expectedPages(pageCount);
        if (expected.empty())
            EXPECT_FALSE(QFile::exists(fileName)) << "nothing, not even a blank page, is printed";
        else
            EXPECT_EQ(PdfPageTexts(fileName), pagesOf(expected));
    }
}

QString Repeated(int count, const QString& pattern)
{
    QString html;
    for (int item = 1; item <= count; ++item)
        html += pattern.arg(item);
    return html;
}

// The document is copied for printing in pieces of a few hundred lines; whatever its shape, the pages must
// come out as Qt's own printing of the whole document gives them.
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
        QTextDocument shaped;
        shaped.setHtml(row.html);
        PdfPrinter qtOwn(output.filePath("qt-own.pdf"));
        shaped.print(&qtOwn.printer);
        PdfPrinter ours(output.filePath("ours.pdf"));
        DocumentPrinter::print(shaped, ours.printer, 1, 9999, nullptr);

        const QStringList expected = PdfPageTexts(output.filePath("qt-own.pdf"));
        ASSERT_GE(expected.size(), 2);
        EXPECT_EQ(PdfPageTexts(output.filePath("ours.pdf")), expected);
    }
}

TEST_F(DocumentPrinterTest, RangeStartingAfterTheEndPrintsNothing)
{
    const int pageCount = int(referencePages.size());
    for (const auto& [from, to] :
         {std::pair{pageCount + 1, 9999}, std::pair{pageCount + 1, pageCount + 1}, std::pair{9999, 9999}}) {
        SCOPED_TRACE(QString("pages %1 to %2").arg(from).arg(to).toStdString());
        const QString fileName = output.filePath("past-the-end.pdf");
        PdfPrinter pdf(fileName);
        DocumentPrinter::print(document, pdf.printer, from, to, nullptr);
        EXPECT_FALSE(QFile::exists(fileName));
    }
}

TEST_F(DocumentPrinterTest, EmptyViewPrintsNothing)
{
    QTextDocument empty;
    const QString fileName = output.filePath("empty.pdf");
    PdfPrinter pdf(fileName);
    DocumentPrinter::print(empty, pdf.printer, 1, 9999, nullptr);
    EXPECT_FALSE(QFile::exists(fileName)) << "an empty view gives no blank sheet";
}

struct FailureCase {
    const char* name;
    std::function<void(QPrinter&, const QString& outputDir)> prepare;
    const char* message;
};

TEST_F(DocumentPrinterTest, FailuresAreReportedNeverPassedOver)
{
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
        {"output file is a folder",
         [](QPrinter& printer, const QString& dir) { printer.setOutputFileName(dir); },
         "Cannot create file "},
    };
    for (const FailureCase& row : cases) {
        SCOPED_TRACE(row.name);
        QPrinter printer(QPrinter::HighResolution);
        row.prepare(printer, output.path());
        try {
            DocumentPrinter::print(document, printer, 1, 9999, nullptr);
            ADD_FAILURE() << "printing reported success";
        } catch (const PlatformError& error) {
            EXPECT_TRUE(QString(error.what()).startsWith(row.message)) << error.what();
        }
        EXPECT_FALSE(DocumentPrinter::isPrinting());
    }
}

TEST_F(DocumentPrinterTest, SecondPrintWhileOneRunsFailsAndTheFirstCompletes)
{
    document.setHtml(BookmarkLines(3000));
    std::optional<std::string> secondPrint;
    bool printingSeenFromEvent = false;
    // Runs from the event handling that the first job allows between its steps.
    QTimer::singleShot(0, [&] {
        printingSeenFromEvent = DocumentPrinter::isPrinting();
        PdfPrinter second(output.filePath("second.pdf"));
        try {
            DocumentPrinter::print(document, second.printer, 1, 9999, nullptr);
            secondPrint = "printed";
        } catch (const PlatformError& error) {
            secondPrint = error.what();
        }
    });

    PdfPrinter first(output.filePath("first.pdf"));
    DocumentPrinter::print(document, first.printer, 1, 9999, nullptr);

    EXPECT_TRUE(printingSeenFromEvent);
    EXPECT_EQ(secondPrint, std::optional<std::string>("Printing in progress"));
    EXPECT_FALSE(QFile::exists(output.filePath("second.pdf")));
    EXPECT_FALSE(DocumentPrinter::isPrinting());

    PdfPrinter whole(output.filePath("whole.pdf"));
    document.print(&whole.printer);
    EXPECT_EQ(PdfPageTexts(output.filePath("first.pdf")), PdfPageTexts(output.filePath("whole.pdf")));
}

TEST_F(DocumentPrinterTest, DocumentChangedDuringTheJobIsPrintedAsItIsNow)
{
    document.setHtml(BookmarkLines(3000));
    QTimer::singleShot(0, [&] { document.setHtml(BookmarkLines(200)); });
    PdfPrinter changed(output.filePath("changed.pdf"));
    DocumentPrinter::print(document, changed.printer, 1, 9999, nullptr);

    PdfPrinter reference(output.filePath("reference-after-change.pdf"));
    document.print(&reference.printer);
    EXPECT_EQ(PdfPageTexts(output.filePath("changed.pdf")),
              PdfPageTexts(output.filePath("reference-after-change.pdf")));
}

} // namespace

namespace {

// A view that, like the program's, answers every image with a placeholder of its own.
class PlaceholderView : public QTextBrowser
{
public:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::ImageResource)
            return QTextBrowser::loadResource(type, name);
        ++imagesAsked;
        QImage placeholder(40, 30, QImage::Format_RGB32);
        placeholder.fill(Qt::darkRed);
        return placeholder;
    }
    int imagesAsked = 0;
};

int PdfImageCount(const QString& pdfPath)
{
    QProcess images;
    images.start("pdfimages", {"-list", pdfPath});
    images.waitForFinished();
    // Two heading lines, then one line per image.
    return std::max(
        0,
        int(QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size()) - 2);
}

TEST(DocumentPrinterImages, ImagesOnPaperAreTheViewsPlaceholders)
{
    QTemporaryDir output;
    PlaceholderView view;
    view.setHtml("<p>before <img src=\"no-such-image.png\"> after</p>" + BookmarkLines(400) +
                 "<p><img src=\"https://example.org/remote.png\"></p>");
    const int askedByView = view.imagesAsked;

    const QString fileName = output.filePath("images.pdf");
    PdfPrinter pdf(fileName);
    DocumentPrinter::print(*view.document(), pdf.printer, 1, 9999, nullptr);

    EXPECT_GT(view.imagesAsked, askedByView) << "the printed copy asked the view for its images";
    EXPECT_EQ(PdfImageCount(fileName), 2);
}

} // namespace

namespace {

// Cancel in the progress dialog at any stage of the job: nothing, not half a document, is left.
TEST(DocumentPrinterCancel, CancelLeavesNoPrintedFile)
{
    const struct {
        const char* name;
        int cancelPastPercent; // the job's progress reaches 60 when it starts painting pages
    } cases[] = {{"while the document is copied", -1}, {"while pages are painted", 62}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir output;
        QTextDocument document;
        document.setHtml(BookmarkLines(6000));
        QTimer watcher;
        watcher.setInterval(1);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<QProgressDialog*>(widget);
                    progress && progress->value() > row.cancelPastPercent)
                    progress->cancel();
        });
        watcher.start();
        const QString fileName = output.filePath("cancelled.pdf");
        PdfPrinter pdf(fileName);
        DocumentPrinter::print(document, pdf.printer, 1, 9999, nullptr);
        EXPECT_FALSE(DocumentPrinter::isPrinting());
        EXPECT_FALSE(QFile::exists(fileName)) << PdfPageTexts(fileName).size() << " pages written";
    }
}

} // namespace
