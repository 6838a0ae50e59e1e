// Print, Save As and Copy to Clipboard through the main window, with every dialog answered in advance.
#include "Application.h"
#include "DocumentPrinter.h"
#include "Fixtures.h"
#include "LineList.h"
#include "PdfPages.h"
#include "SeamTest.h"
#include "WindowPrint.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using Range = TPrintDialog::TPrintRange;

// Fixture for the three commands. Its setup leaves a small bookmark export in dir, and tests drive
// a window through WindowDriver, queueing dialog answers before the click that opens the dialog.
// Table tests for Save As and Copy build a new window per row, so window state doesn't leak
// between rows. Files in dir do stay for the length of a test, which is why rows use names of
// their own or rewrite their target.
class OutputCommandsTest : public SeamTest
{
protected:
    // The base setup has to come first, because dir is used right after it.
    void SetUp() override
    {
        SeamTest::SetUp();
        bookmarks = writeTestFile(dir.filePath("bookmarks.htm"), bookmarkExport(3));
    }

    // Checks the last box shown and nothing about how many there were, so callers count boxes
    // themselves. A missing box ends this helper but not the calling test, because ASSERT returns
    // from the function it stands in.
    void ExpectErrorBox(const QString& text, const char* what) const
    {
        const auto box = MessageBox::lastShown();
        ASSERT_TRUE(box) << what << ": no error box";
        EXPECT_EQ(box->icon, QMessageBox::Critical) << what;
        EXPECT_EQ(box->caption, Application::title()) << what;
        EXPECT_EQ(box->text, text) << what;
        EXPECT_EQ(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok)) << what;
    }

    // Path of an export with bookmarks numbered 1 to 3, short enough to print on one page.
    QString bookmarks;
};

// ---- Save As ----

TEST_F(OutputCommandsTest, SaveAsHasItsDialogSettings)
{
    const WindowDriver driver;
    // Entries are pairs of description and pattern split by bars. Rows in the next test pick them
    // by a position counted from 1, so 3 is the TXT entry.
    EXPECT_EQ(driver.window->SaveDialog1.Filter,
              QStringLiteral("HTM File|*.HTM|HTML File|*.HTML|TXT File|*.TXT|All files|*.*"));
    // The dialog starts with a mask instead of a name; SaveAsCancelledSavesNothing checks that a
    // cancel leaves it so.
    EXPECT_EQ(driver.window->SaveDialog1.FileName, QStringLiteral("*.HTM"));
    EXPECT_EQ(driver.window->SaveDialog1.DefaultExt, QStringLiteral("HTM"));
}

TEST_F(OutputCommandsTest, SaveAsWritesTheLatestConversion)
{
    const QString plain = writeTestFile(dir.filePath("plain.htm"), "<p>not a bookmark list</p>\r\n");
    struct Row {
        const char* what;
        // Steps that bring a new window to the state in which Save As is clicked.
        std::function<void(const WindowDriver&)> before;
        QString typedName;
        int filterIndex;
        // Name expected on disk. It differs from typedName where the dialog adds the default
        // extension: "typed" becomes "typed.HTM".
        QString savedAs;
        bool empty; // before any conversion
    };
    // The names differ from row to row. A repeated name would meet the file saved by an earlier
    // row, bring up the overwrite question and break the check for zero boxes.
    const std::vector<Row> rows = {
        {"before any conversion: a 0-byte file", [](const WindowDriver&) {}, "empty.htm", 1, "empty.htm",
         true},
        {"after a conversion", [&](const WindowDriver& d) { d.convert(bookmarks); }, "converted.htm", 1,
         "converted.htm", false},
        {"after Restore Original: the conversion, not the file on view",
         [&](const WindowDriver& d) {
             // After these two steps the view shows the original file, so a save that took its
             // text from the view would fail the byte comparison below.
             d.convert(bookmarks);
             d.click("BT_Restore");
         },
         "restored.htm", 1, "restored.htm", false},
        {"after Browse to another file: still the conversion",
         [&](const WindowDriver& d) {
             d.convert(bookmarks);
             // The name must be queued before the click, since the click opens the dialog that
             // takes it.
             FileDialog::queueFileName(plain);
             d.click("BT_SetApp");
         },
         "browsed.htm", 1, "browsed.htm", false},
        {"TXT entry of the filter: the converted HTML lines all the same",
         [&](const WindowDriver& d) { d.convert(bookmarks, 1); }, "list.TXT", 3, "list.TXT", false},
        {"typed name without extension gets HTM", [&](const WindowDriver& d) { d.convert(bookmarks); },
         "typed", 1, "typed.HTM", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears the record of boxes, so the count below belongs to this row alone.
        MessageBox::reset();
        const WindowDriver driver;
        row.before(driver);
        FileDialog::queueFileName(dir.filePath(row.typedName), row.filterIndex);
        driver.click("BT_Save");

        EXPECT_EQ(MessageBox::shownCount(), 0) << "no question and no error";
        // The dialog ends up holding the full path with the extension added, not the name as
        // typed.
        EXPECT_EQ(driver.window->SaveDialog1.FileName, dir.filePath(row.savedAs));
        const QFileInfo saved(dir.filePath(row.savedAs));
        ASSERT_TRUE(saved.isFile());
        const QByteArray bytes = readTestFile(saved.filePath());
        // A 0-byte file holds no bookmark text, so the content checks below don't apply to this
        // row.
        if (row.empty) {
            EXPECT_EQ(saved.size(), 0);
            continue;
        }
        EXPECT_EQ(bytes, driver.convertedBytes());
        // Equality alone would also pass if both sides were empty, so a known bookmark must be
        // present too. Either form of title and address will do, because one row passes a second
        // argument to convert.
        EXPECT_TRUE(bytes.contains("Bookmark 2 - https://example.org/2") ||
                    bytes.contains("Bookmark 2 (https://example.org/2)"))
            << bytes.toStdString();
    }
}

TEST_F(OutputCommandsTest, SaveAsOntoAnExistingFileAsksFirst)
{
    const QByteArray old = "old content\r\n";
    // An age of three days and 123 ms makes a rewrite visible through the file's time, even if the
    // same bytes were written again.
    const QDateTime oldTime = QDateTime::currentDateTimeUtc().addDays(-3).addMSecs(-123);
    struct Row {
        const char* what;
        QMessageBox::StandardButton answer;
        // When false, both the bytes and the modification time must stay as they were.
        bool replaced;
    };
    // Escape and closing the box give No, the box's escape button.
    const Row rows[] = {
        {"answered Yes: replaced by the conversion", QMessageBox::Yes, true},
        {"answered No: untouched, byte for byte and time", QMessageBox::No, false},
        {"any answer but Yes saves nothing", QMessageBox::Cancel, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MessageBox::reset();
        // Written anew for each row, because the Yes row replaces the content.
        const QString target = writeTestFile(dir.filePath("existing.htm"), old);
        {
            // The inner scope closes the file before its time is read and before the window saves
            // to it. ReadWrite mode doesn't truncate, so the old content survives the change of
            // time.
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(oldTime, QFileDevice::FileModificationTime));
        }
        // Read back from the disk instead of reusing oldTime, since a file system may store times
        // more coarsely than the value it was given.
        const QDateTime before = QFileInfo(target).lastModified();

        const WindowDriver driver;
        driver.convert(bookmarks);
        FileDialog::queueFileName(target);
        MessageBox::queueAnswer(row.answer);
        driver.click("BT_Save");

        // With exactly one box shown, lastShown is the question itself, and a successful overwrite
        // adds no further message.
        ASSERT_EQ(MessageBox::shownCount(), 1);
        const auto box = MessageBox::lastShown();
        EXPECT_EQ(box->icon, QMessageBox::Warning);
        EXPECT_EQ(box->caption, QStringLiteral("Warning"));
        EXPECT_EQ(box->text, QStringLiteral("File already exists, overwrite?"));
        EXPECT_EQ(box->buttons, QMessageBox::Yes | QMessageBox::No);
        if (row.replaced) {
            EXPECT_EQ(readTestFile(target), driver.convertedBytes());
        } else {
            EXPECT_EQ(readTestFile(target), old);
            EXPECT_EQ(QFileInfo(target).lastModified(), before);
        }
    }
}

TEST_F(OutputCommandsTest, SaveAsCancelledSavesNothing)
{
    const WindowDriver driver;
    driver.convert(bookmarks);
    // A cancel is queued like an answer; the dialog still opens, which the count of 1 below
    // confirms.
    FileDialog::queueCancel();
    driver.click("BT_Save");
    EXPECT_EQ(FileDialog::shownCount(), 1);
    EXPECT_EQ(MessageBox::shownCount(), 0);
    EXPECT_EQ(driver.window->SaveDialog1.FileName, QStringLiteral("*.HTM"));
    // The export written by SetUp must be the sole file, so neither a target nor a leftover may
    // appear.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"bookmarks.htm"});
}

TEST_F(OutputCommandsTest, SaveAsErrorsAreShownAndDamageNothing)
{
    const QByteArray kept = "kept\r\n";
    // Serves twice: as a neighbour that must survive the failures, and as the regular file that
    // one row uses as if it were a folder. Creating kept.htm/out.htm fails because kept.htm is no
    // directory.
    const QString keptFile = writeTestFile(dir.filePath("kept.htm"), kept);
    struct Row {
        const char* what;
        QString target;
        bool asked; // the name exists, so the question comes first (answered Yes)
        QString message;
    };
    // The save dialog gives a name without extension the HTM one, so the system files are reached
    // through links whose names have one; a link counts as the file it points to.
    const QString fullDevice = dir.filePath("full.htm");
    // /dev/full can be opened for writing but fails writes with "no space left", which separates a
    // write error from a failure to create the file.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), fullDevice));
    std::vector<Row> rows = {
        {"missing folder", dir.filePath("missing/out.htm"), false,
         "Cannot create file " + dir.filePath("missing/out.htm") + "."},
        {"path through a regular file", keptFile + "/out.htm", false,
         "Cannot create file " + keptFile + "/out.htm."},
        {"full device", fullDevice, false, QStringLiteral("Stream write error.")},
    };
    // A file that exists in a folder nobody may create files in, root included.
    const QString systemFile = dir.filePath("version.htm");
    if (QFileInfo(QStringLiteral("/proc/version")).isFile() &&
        QFile::link(QStringLiteral("/proc/version"), systemFile))
        rows.push_back({"existing file that cannot be replaced", systemFile, true,
                        "Cannot create file " + systemFile + "."});
    // Rows differ in how far the save gets: the first two fail at creating the file, the device
    // fails at writing, and the optional last one first gets past the overwrite question.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MessageBox::reset();
        // A device is left out: reading the full device never ends.
        const bool existing = QFileInfo(row.target).isFile();
        const QByteArray existingBefore = existing ? readTestFile(row.target) : QByteArray();
        const WindowDriver driver;
        driver.convert(bookmarks); // a write to the full device fails only when there is something to write
        FileDialog::queueFileName(row.target);
        if (row.asked)
            MessageBox::queueAnswer(QMessageBox::Yes);
        // Answers are taken in the order queued. A row that is asked uses Yes for the question and
        // then Ok for the error box, two boxes in total; the others show just the error box.
        MessageBox::queueAnswer(QMessageBox::Ok);
        driver.click("BT_Save");
        EXPECT_EQ(MessageBox::shownCount(), row.asked ? 2 : 1);
        ExpectErrorBox(row.message, row.what);
        EXPECT_EQ(readTestFile(keptFile), kept);
        if (existing) {
            EXPECT_EQ(readTestFile(row.target), existingBefore);
        }
        EXPECT_TRUE(driver.window->isVisible());
        // Hidden and System widen the listing, so a dot file or a broken link would be seen too.
        // The finished names end in .htm, while a temporary name such as out.htm.x contains
        // ".htm." and is caught by the filter.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        EXPECT_EQ(left.filter(QStringLiteral(".htm.")), QStringList()) << "no temporary file left behind";
    }
}

// ---- Copy to Clipboard ----

TEST_F(OutputCommandsTest, CopyToClipboardTakesTheSelectionAsPlainText)
{
    // The image sits between two spaces, so removing it leaves both: "Logo " and " here now" join
    // to "Logo  here now" with a double space.
    const QString withImage =
        writeTestFile(dir.filePath("image.htm"), "<p>Logo <img src=\"logo.png\"> here&nbsp;now</p>\r\n");
    // Selects from the start of the first match of one text to the end of the first match of the
    // other. Both searches begin at the top of the document, so the texts must occur there in that
    // order. The const_cast is needed because QTextCursor takes a non-const document; moving the
    // cursor changes no text.
    const auto select = [](THTMLViewer& view, const QString& from, const QString& to) {
        const QTextDocument& document = view.FullDocument();
        QTextCursor cursor(const_cast<QTextDocument*>(&document));
        cursor.setPosition(document.find(from).selectionStart());
        cursor.setPosition(document.find(to).selectionEnd(), QTextCursor::KeepAnchor);
        view.setTextCursor(cursor);
    };
    struct Row {
        const char* what;
        // Puts a document on view and, in two rows, selects part of it.
        std::function<void(const WindowDriver&)> before;
        std::optional<QString> copied; // nothing: the clipboard keeps what it held
    };
    const std::vector<Row> rows = {
        {"part of a line selected: only that part",
         [&](const WindowDriver& d) {
             d.convert(bookmarks);
             select(d.view(), "Bookmark 2", "example.org/2");
         },
         QStringLiteral("Bookmark 2 - https://example.org/2")},
        {"selection over two lines: one line each, no blank left at the line's end",
         [&](const WindowDriver& d) {
             d.convert(bookmarks);
             // The selection crosses a line end where the view has a space after the anchor. The
             // expected text goes straight from the address to the line feed, so that space must
             // be dropped.
             select(d.view(), "https://example.org/1", "Bookmark 2");
         },
         QStringLiteral("https://example.org/1\nBookmark 2")},
        {"nothing selected: the whole document", [&](const WindowDriver& d) { d.convert(bookmarks); },
         QStringLiteral("Bookmarks\nBookmark 1 - https://example.org/1\nBookmark 2 - https://example.org/2\n"
                        "Bookmark 3 - https://example.org/3\n")},
        {"file on view: no image placeholder, a non-breaking space as a space",
         [&](const WindowDriver& d) {
             // Restore Original loads the file named in this field, which brings a document on
             // view without any conversion.
             d.find<QLineEdit>("ED_HTMLFile")->setText(withImage);
             d.click("BT_Restore");
         },
         QStringLiteral("Logo  here now")},
        {"nothing loaded: the clipboard keeps its content", [](const WindowDriver&) {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MessageBox::reset();
        // The clipboard takes ownership of the data it is given, so each row allocates a new
        // object and doesn't delete it. It holds HTML besides text, so a copy that merely changed
        // the text would show up in the list of formats.
        auto* held = new QMimeData;
        held->setText(QStringLiteral("held before"));
        held->setHtml(QStringLiteral("<b>held before</b>"));
        QGuiApplication::clipboard()->setMimeData(held);

        const WindowDriver driver;
        row.before(driver);
        // Queued for every row, since the closing message appears even when there was nothing to
        // copy.
        MessageBox::queueAnswer(QMessageBox::Ok);
        driver.click("BitBtn1");

        const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(clipboard);
        if (row.copied) {
            EXPECT_EQ(clipboard->text(), *row.copied);
            EXPECT_EQ(clipboard->formats(), QStringList{"text/plain"}) << "one plain-text item";
        } else {
            EXPECT_EQ(clipboard->text(), QStringLiteral("held before"));
            EXPECT_TRUE(clipboard->hasHtml());
        }
        // Holds whether the row selected part of the document, selected nothing or had nothing
        // loaded.
        EXPECT_EQ(driver.view().SelLength(), 0) << "the selection is collapsed";
        ASSERT_EQ(MessageBox::shownCount(), 1);
        const auto box = MessageBox::lastShown();
        EXPECT_EQ(box->icon, QMessageBox::Question);
        EXPECT_EQ(box->caption, QStringLiteral("Confirm"));
        EXPECT_EQ(box->text,
                  QStringLiteral("Done! You may now paste the bookmark content to your text editor"));
        EXPECT_EQ(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

// ---- Print ----

class PrintCommandTest : public OutputCommandsTest
{
protected:
    void SetUp() override
    {
        OutputCommandsTest::SetUp();
        // 250 bookmarks have to fill at least four pages, which PrintsTheChosenPagesAndCopies
        // asserts before it relies on page numbers.
        longList = writeTestFile(dir.filePath("long.htm"), bookmarkExport(250));
    }

    // Goes through the window's Print command and comes back once the job has ended, so callers
    // can read the file or the error box straight away. Tests that must act while a job runs click
    // BT_Print themselves.
    static void Print(const WindowDriver& driver, const TPrintDialog::Answer& answer)
    {
        ASSERT_TRUE(printThroughWindow(driver, answer)) << "the job did not end";
    }

    // Qt's own printing of what the view shows, page by page: what each page should hold.
    QStringList ReferencePages(const WindowDriver& driver) const
    {
        // Prints whatever the view holds at the moment of the call, so call it while the wanted
        // document is on view. Each call overwrites the same reference file, and what comes back
        // is page text, not layout.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(dir.filePath("reference.pdf"));
        driver.view().FullDocument().print(&printer);
        return PdfPageTexts(dir.filePath("reference.pdf"));
    }

    // Path of an export long enough for page ranges to matter.
    QString longList;
};

TEST_F(PrintCommandTest, PrintsTheChosenPagesAndCopies)
{
    const WindowDriver driver;
    driver.convert(longList);
    const QStringList reference = ReferencePages(driver);
    const int last = int(reference.size());
    // Rows below name pages up to 4, and reference.at(3) needs that page to exist.
    ASSERT_GE(last, 4) << "the document must fill several pages";

    struct Row {
        const char* what;
        TPrintDialog::Answer answer;
        // Page numbers count from 1, in the order they should come out. With last = 6, the range
        // past the end asks for 5 to 9999 and gives {5, 6}, while the range after the end asks for
        // 7 to 9 and gives nothing.
        std::vector<int> pages; // empty: no file at all
    };
    std::vector<int> allPages;
    for (int page = 1; page <= last; ++page)
        allPages.push_back(page);
    // Collated copies repeat the whole sequence, 1 to last and then 1 to last again. Without
    // collation a page is repeated before the next one starts, hence {2, 2, 3, 3}.
    std::vector<int> twiceOver = allPages;
    twiceOver.insert(twiceOver.end(), allPages.begin(), allPages.end());
    // One window prints every row in turn, as a person printing again and again would.
    const std::vector<Row> rows = {
        {"all pages: the whole document and no blank page after it", {.range = Range::prAllPages}, allPages},
        {"a range: only its pages", {.range = Range::prPageNums, .fromPage = 2, .toPage = 3}, {2, 3}},
        {"a range past the end: up to the end",
         {.range = Range::prPageNums, .fromPage = last - 1, .toPage = 9999},
         {last - 1, last}},
        {"a range starting after the end: no file, no page",
         {.range = Range::prPageNums, .fromPage = last + 1, .toPage = last + 3},
         {}},
        {"free-form ranges", {.range = Range::prPageNums, .pageRanges = "1,3-4"}, {1, 3, 4}},
        {"all pages after free-form ranges: every page again", {.range = Range::prAllPages}, allPages},
        {"two collated copies of all pages",
         {.range = Range::prAllPages, .copies = 2, .collate = true},
         twiceOver},
        {"two uncollated copies of a range: each page twice in turn",
         {.range = Range::prPageNums, .fromPage = 2, .toPage = 3, .copies = 2},
         {2, 2, 3, 3}},
        {"cancelled: nothing printed", {.accepted = false}, {}},
    };
    int job = 0;
    // Taken by value, because the output path is filled in per job. The order of the rows matters:
    // "all pages after free-form ranges" proves something just because the same window printed
    // "1,3-4" before it.
    for (Row row : rows) {
        SCOPED_TRACE(row.what);
        // A file name per job keeps an earlier job's output from passing for this one's, above all
        // where no file is expected.
        const QString pdf = dir.filePath(QStringLiteral("job%1.pdf").arg(++job));
        row.answer.outputFileName = pdf;
        Print(driver, row.answer);

        EXPECT_EQ(MessageBox::shownCount(), 0) << "no error";
        if (row.pages.empty()) {
            EXPECT_FALSE(QFileInfo::exists(pdf));
            continue;
        }
        // Builds the expected text from the reference, whose list counts from 0: pages {1, 3, 4}
        // take entries 0, 2 and 3.
        QStringList expected;
        for (int page : row.pages)
            expected << reference.at(page - 1);
        EXPECT_EQ(PdfPageTexts(pdf), expected);
    }
}

TEST_F(PrintCommandTest, DialogStartsFromTheLastChoiceAndThePrinterStays)
{
    const WindowDriver driver;
    driver.convert(longList);
    const QString pdf = dir.filePath("chosen.pdf");
    struct Row {
        const char* what;
        TPrintDialog::Answer answer;
        // These three fields describe the dialog as it opens, before the row's own answer takes
        // effect. What a row chooses is therefore visible in the row after it.
        int shownFrom;
        int shownTo;
        QAbstractPrintDialog::PrintRange shownRange;
    };
    // The rows form one sequence on one window and can't be reordered. The second opens with 1 to
    // 1 and chooses 2 to 3 into a file; the third opens with that range and picks all pages
    // without naming a file; the fourth opens with all pages but still shows 2 and 3.
    const Row rows[] = {
        {"first showing: all pages, 1 to 1", {.accepted = false}, 1, 1, QAbstractPrintDialog::AllPages},
        {"a range chosen into a PDF file",
         {.range = Range::prPageNums, .fromPage = 2, .toPage = 3, .outputFileName = pdf},
         1,
         1,
         QAbstractPrintDialog::AllPages},
        {"next showing: that range; all pages chosen, the file kept",
         {.range = Range::prAllPages},
         2,
         3,
         QAbstractPrintDialog::PageRange},
        {"next showing: all pages, the range's numbers kept",
         {.accepted = false},
         2,
         3,
         QAbstractPrintDialog::AllPages},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Print(driver, row.answer);
        const auto shown = TPrintDialog::lastShown();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->fromPage, row.shownFrom);
        EXPECT_EQ(shown->toPage, row.shownTo);
        // The upper limit is a fixed 9999, not the length of the document, so a range past the end
        // can be entered.
        EXPECT_EQ(shown->maxPage, 9999);
        EXPECT_EQ(shown->printRange, row.shownRange);
        EXPECT_TRUE(shown->options.testFlag(QAbstractPrintDialog::PrintToFile));
        EXPECT_FALSE(shown->options.testFlag(QAbstractPrintDialog::PrintSelection));
    }
    // The last job went to the file chosen a showing before, with every page.
    EXPECT_EQ(PdfPageTexts(pdf).size(), ReferencePages(driver).size());
    EXPECT_EQ(MessageBox::shownCount(), 0);
}

TEST_F(PrintCommandTest, PrintsWhatTheViewShows)
{
    struct Row {
        const char* what;
        std::function<void(const WindowDriver&)> before;
        QString shown; // empty: nothing printed
        // Text that must not be on the page; empty when there is nothing to rule out.
        QString absent;
    };
    // A browser's own store prints as the window shows it: its netscape form.
    const QString chromium = writeTestFile(dir.filePath("Bookmarks"), R"({"roots": {"bookmark_bar": {
        "type": "folder", "name": "Bookmarks bar", "children": [{"type": "url", "name": "Chromium site",
        "url": "https://chromium.example/"}]}}, "version": 1})");
    // The absent texts tell the views apart. "bookmark_bar" is a key in the JSON, so finding it
    // would mean the raw store was printed. " - https" comes from the conversion, so it must be
    // gone once the original is restored.
    const std::vector<Row> rows = {
        {"a Chromium file converted", [&](const WindowDriver& d) { d.convert(chromium); },
         QStringLiteral("Chromium site - https://chromium.example/"), QStringLiteral("bookmark_bar")},
        {"a Chromium file after Restore Original",
         [&](const WindowDriver& d) {
             d.convert(chromium);
             d.click("BT_Restore");
         },
         QStringLiteral("Chromium site"), QStringLiteral(" - https")},
        {"the conversion", [&](const WindowDriver& d) { d.convert(bookmarks); },
         QStringLiteral("Bookmark 1 - https://example.org/1"), QString()},
        {"after Restore Original: the file unconverted",
         [&](const WindowDriver& d) {
             d.convert(bookmarks);
             d.click("BT_Restore");
         },
         QStringLiteral("Bookmark 1"), QStringLiteral(" - https")},
        {"nothing loaded: no file and no error", [](const WindowDriver&) {}, QString(), QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MessageBox::reset();
        const WindowDriver driver;
        row.before(driver);
        const QString pdf = dir.filePath("view.pdf");
        // Rows share one file name, so the previous row's output must go first; otherwise the row
        // with nothing loaded would find a file.
        QFile::remove(pdf);
        Print(driver, {.range = Range::prAllPages, .outputFileName = pdf});
        EXPECT_EQ(MessageBox::shownCount(), 0);
        // Works for the row without output too, as PdfPageTexts returns an empty list when the
        // file doesn't exist.
        const QStringList pages = PdfPageTexts(pdf);
        if (row.shown.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(pdf));
            continue;
        }
        // Stops the test unless there is a page, because first() on an empty list is not allowed.
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages.first().contains(row.shown)) << pages.first().toStdString();
        if (!row.absent.isEmpty()) {
            EXPECT_FALSE(pages.first().contains(row.absent)) << pages.first().toStdString();
        }
    }
}

TEST_F(PrintCommandTest, PrintErrorsAreShown)
{
    // The link gives the device a name ending in .pdf, and the error message is expected to quote
    // that name, not /dev/full.
    const QString fullDevice = dir.filePath("full.pdf");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), fullDevice));
    struct Row {
        const char* what;
        TPrintDialog::Answer answer;
        QString message;
    };
    const Row rows[] = {
        // These tests see no print system, so the first Print meets a machine without printers, and
        // the dialog accepts with no printer and no file.
        {"no printer and no file", {}, "No printer is available."},
        {"PDF file in a missing folder",
         {.outputFileName = dir.filePath("missing/out.pdf")},
         "Cannot create file " + dir.filePath("missing/out.pdf") + "."},
        // Found only as the job writes its pages, after Print has returned.
        {"PDF file on a full device",
         {.outputFileName = fullDevice},
         "Cannot write file " + fullDevice + "."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MessageBox::reset();
        // A window keeps the output file chosen earlier, as
        // DialogStartsFromTheLastChoiceAndThePrinterStays shows, so each error needs a window
        // without past choices.
        const WindowDriver driver;
        driver.convert(bookmarks);
        MessageBox::queueAnswer(QMessageBox::Ok);
        // Print waits for the job's end, so an error found while the pages are written has also
        // been shown by the time the box is checked.
        Print(driver, row.answer);
        ExpectErrorBox(row.message, row.what);
        EXPECT_TRUE(driver.window->isVisible());
    }
}

TEST_F(PrintCommandTest, SecondPrintWhileAJobIsProducedFails)
{
    // 3000 bookmarks keep the job busy long enough for the second click to meet it; the isPrinting
    // check below confirms that it has not ended yet.
    const QString longer = writeTestFile(dir.filePath("longer.htm"), bookmarkExport(3000));
    const WindowDriver driver;
    driver.convert(longer);
    const QString pdf = dir.filePath("first.pdf");
    DocumentPrinter& printing = windowsPrinter(driver);
    // Created before the click so that no finished signal is missed.
    QSignalSpy ended(&printing, &DocumentPrinter::finished);
    // Queued and clicked directly, because the Print helper would wait for the end of the job and
    // leave no time for a second one.
    TPrintDialog::queueAnswer({.range = Range::prAllPages, .outputFileName = pdf});
    driver.click("BT_Print");
    ASSERT_TRUE(printing.isPrinting());

    // The second Print is refused before its dialog: that would change the printer under the job.
    MessageBox::queueAnswer(QMessageBox::Ok);
    driver.click("BT_Print");
    ExpectErrorBox(QStringLiteral("Printing in progress."), "second Print");

    // The wait runs the event loop until a new finished signal arrives. One emitted earlier would
    // not count, which is another reason to assert isPrinting first.
    ASSERT_TRUE(ended.wait(PrintJobTimeoutMs));
    // The refusal stays the single box, so the first job ends without an error of its own.
    EXPECT_EQ(MessageBox::shownCount(), 1);
    EXPECT_EQ(PdfPageTexts(pdf).size(), ReferencePages(driver).size()) << "the first job goes on to its end";
}

// A job prints the document shown when the dialog's OK was pressed: a conversion during the job shows
// another document in the window but changes nothing in the job.
TEST_F(PrintCommandTest, ConversionDuringAJobLeavesTheJobAlone)
{
    constexpr int ExportFrameLines = 6; // bookmarkExport's lines around its bookmarks
    const QString largest = writeTestFile(dir.filePath("largest.htm"),
                                          bookmarkExport(int(LineList::MaxLines) - ExportFrameLines));
    // A fixture file from outside the test; where it is absent the test is skipped, not failed.
    const QString other = QString::fromStdString(fixturesDir()) + "/netscape47_joe_snuffy.html";
    if (!QFileInfo(other).isFile())
        GTEST_SKIP() << missingFixtures("netscape47_joe_snuffy.html");
    const WindowDriver driver;
    driver.convert(largest);
    // Confirms the arithmetic above: MaxLines - 6 bookmarks plus 6 frame lines fill the list to
    // exactly MaxLines.
    ASSERT_EQ(driver.window->ConvertedLines()->size(), LineList::MaxLines);
    // Must be taken before the second conversion, since ReferencePages prints what the view shows
    // and that is about to change.
    const QStringList reference = ReferencePages(driver);
    const QString pdf = dir.filePath("largest.pdf");
    DocumentPrinter& printing = windowsPrinter(driver);
    QSignalSpy ended(&printing, &DocumentPrinter::finished);
    TPrintDialog::queueAnswer({.range = Range::prAllPages, .outputFileName = pdf});
    driver.click("BT_Print");
    ASSERT_TRUE(printing.isPrinting());

    driver.convert(other);
    // If the job had ended during the conversion, the rest would pass without testing an overlap.
    ASSERT_TRUE(printing.isPrinting()) << "the conversion came after the job";
    ASSERT_FALSE(driver.view().FullDocument().toPlainText().contains("Bookmark 1 - https://example.org/1"))
        << "the view shows the other file";

    ASSERT_TRUE(ended.wait(PrintJobTimeoutMs)) << "the job did not end";
    // The first argument of the finished signal is empty for a job that ended without an error.
    EXPECT_EQ(ended.first().first().toString(), QString());
    EXPECT_EQ(MessageBox::shownCount(), 0) << "no error";
    const QStringList printed = PdfPageTexts(pdf);
    ASSERT_EQ(printed.size(), reference.size()) << "every page of the first document";
    // Compared inside EXPECT_TRUE, so a mismatch doesn't dump the text of two very long documents
    // into the log.
    EXPECT_TRUE(printed == reference) << "the first document's text, page by page and in order";
}

// Closing the window during a job lets the job end first: the window closes when it has.
TEST_F(PrintCommandTest, ClosingTheWindowDuringAJobWaitsForIt)
{
    const WindowDriver driver;
    driver.convert(writeTestFile(dir.filePath("longer.htm"), bookmarkExport(3000)));
    const QString pdf = dir.filePath("closing.pdf");
    DocumentPrinter& printing = windowsPrinter(driver);
    QSignalSpy ended(&printing, &DocumentPrinter::finished);
    TPrintDialog::queueAnswer({.range = Range::prAllPages, .outputFileName = pdf});
    driver.click("BT_Print");
    ASSERT_TRUE(printing.isPrinting());

    // close returns false because the window refuses the close event while the job runs; the
    // request is remembered and carried out later.
    EXPECT_FALSE(driver.window->close());
    EXPECT_TRUE(driver.window->isVisible()) << "open while the job runs";
    ASSERT_TRUE(ended.wait(PrintJobTimeoutMs));
    // No events are processed between the wait and this check, so the window has to be closed by
    // the time the wait returns.
    EXPECT_FALSE(driver.window->isVisible()) << "closed once the job has ended";
    EXPECT_EQ(driver.window->ConvertedLines(), nullptr) << "closed as the window closes";
    // The reference is printed from the view after the close, so the view's document must still be
    // there even though the converted lines are gone.
    EXPECT_EQ(PdfPageTexts(pdf).size(), ReferencePages(driver).size()) << "every page printed";
}

} // namespace
