/*
 * Tests the print dialog in two ways. In the first, an answer is queued before each Execute call,
 * the call acts on it without a user, and lastShown tells what the dialog opened with. In the
 * second, nothing is queued, so the real QPrintDialog comes up and a callback reads and rejects
 * it. The chosen range stays in the dialog object and the other settings go to the QPrinter, so
 * the checks look at both after each run.
 */
#include "TPrintDialog.h"

#include "DialogSeams.h"
#include "ModalAnswerer.h"

#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Range = TPrintDialog::TPrintRange;

// GoogleTest builds a new fixture for each test, so ranges and printer settings carry over between
// Execute calls inside a test but not from one test to another.
class TPrintDialogTest : public testing::Test
{
protected:
    DialogSeams seams;
    QPrinter printer{QPrinter::HighResolution};
    TPrintDialog PrnDlg;
};

// Shared by the seam test and the real-dialog test, which holds both to the same options. The
// checks are EXPECTs, so one wrong flag does not hide the others.
void ExpectOfferedOptions(QAbstractPrintDialog::PrintDialogOptions options)
{
    EXPECT_TRUE(options.testFlag(QAbstractPrintDialog::PrintPageRange)) << "page numbers are offered";
    EXPECT_TRUE(options.testFlag(QAbstractPrintDialog::PrintToFile))
        << "printing to a PDF file stays offered";
    EXPECT_TRUE(options.testFlag(QAbstractPrintDialog::PrintCollateCopies)) << "copies and collation";
    EXPECT_FALSE(options.testFlag(QAbstractPrintDialog::PrintSelection)) << "no selection printing";
    EXPECT_FALSE(options.testFlag(QAbstractPrintDialog::PrintCurrentPage)) << "no current-page printing";
}

TEST_F(TPrintDialogTest, FirstShowingOffersAllPagesAndPagesOneToOne)
{
    // A cancelled answer is enough here, because the test is about what the dialog opens with and
    // not about what comes back.
    TPrintDialog::queueAnswer({.accepted = false});
    EXPECT_FALSE(PrnDlg.Execute(printer, nullptr));

    const std::optional<TPrintDialog::Shown> shown = TPrintDialog::lastShown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->printRange, QAbstractPrintDialog::AllPages);
    EXPECT_EQ(shown->fromPage, 1);
    EXPECT_EQ(shown->toPage, 1);
    EXPECT_EQ(shown->minPage, 1);
    EXPECT_EQ(shown->maxPage, 9999);
    ExpectOfferedOptions(shown->options);
}

// The fields from executed to toPage are expected right after the answer. The page numbers are
// expected again at the next showing, together with nextShownRange.
struct AnswerCase {
    const char* name;
    TPrintDialog::Answer answer;
    bool executed;
    Range range;
    int fromPage;
    int toPage;
    QAbstractPrintDialog::PrintRange nextShownRange;
};

// One dialog used over a run: every row's answer follows the ones before it, as a user's choices do.
TEST_F(TPrintDialogTest, ReportsTheChoiceAndStartsTheNextShowingFromIt)
{
    // Row order matters: the cancel and all-pages rows expect 3 and 7 only because the first row
    // chose them. The "2-3,5" row expects 2 and 5, the outer pages, although page 4 was not asked
    // for.
    const std::vector<AnswerCase> cases = {
        {"page range: 3 to 7",
         {.range = Range::prPageNums, .fromPage = 3, .toPage = 7},
         true,
         Range::prPageNums,
         3,
         7,
         QAbstractPrintDialog::PageRange},
        {"cancel: the last choice stays",
         {.accepted = false, .range = Range::prAllPages},
         false,
         Range::prPageNums,
         3,
         7,
         QAbstractPrintDialog::PageRange},
        {"all pages: the numbers typed before are kept for the next showing",
         {.range = Range::prAllPages},
         true,
         Range::prAllPages,
         3,
         7,
         QAbstractPrintDialog::AllPages},
        {"free-form ranges: reported as their first and last page",
         {.range = Range::prPageNums, .pageRanges = "2-3,5"},
         true,
         Range::prPageNums,
         2,
         5,
         QAbstractPrintDialog::PageRange},
        {"page range: a single page",
         {.range = Range::prPageNums, .fromPage = 4, .toPage = 4},
         true,
         Range::prPageNums,
         4,
         4,
         QAbstractPrintDialog::PageRange},
    };
    for (const AnswerCase& row : cases) {
        SCOPED_TRACE(row.name);
        TPrintDialog::queueAnswer(row.answer);
        EXPECT_EQ(PrnDlg.Execute(printer, nullptr), row.executed);
        EXPECT_EQ(PrnDlg.PrintRange, row.range);
        EXPECT_EQ(PrnDlg.FromPage, row.fromPage);
        EXPECT_EQ(PrnDlg.ToPage, row.toPage);

        // This second showing is cancelled, so it reveals the starting settings without changing
        // the choice that the next row builds on.
        TPrintDialog::queueAnswer({.accepted = false});
        PrnDlg.Execute(printer, nullptr);
        ASSERT_TRUE(TPrintDialog::lastShown());
        EXPECT_EQ(TPrintDialog::lastShown()->printRange, row.nextShownRange);
        EXPECT_EQ(TPrintDialog::lastShown()->fromPage, row.fromPage);
        EXPECT_EQ(TPrintDialog::lastShown()->toPage, row.toPage);
    }
}

TEST_F(TPrintDialogTest, LeavesCopiesCollationRangesAndFileOnThePrinter)
{
    TPrintDialog::queueAnswer({.range = Range::prPageNums,
                               .pageRanges = "2-3,5",
                               .copies = 3,
                               .collate = true,
                               .outputFileName = "bookmarks.pdf"});
    ASSERT_TRUE(PrnDlg.Execute(printer, nullptr));
    EXPECT_EQ(printer.copyCount(), 3);
    EXPECT_TRUE(printer.collateCopies());
    // The printer must keep the exact ranges, since the dialog's own first and last page, 2 and 5,
    // would also print page 4.
    EXPECT_EQ(printer.pageRanges().toString(), "2-3,5");
    EXPECT_EQ(printer.printRange(), QPrinter::PageRange);
    EXPECT_EQ(printer.outputFileName(), "bookmarks.pdf");
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);

    // "Print all" afterwards must not leave the earlier ranges behind to limit the next job.
    TPrintDialog::queueAnswer({.range = Range::prAllPages, .copies = 1});
    ASSERT_TRUE(PrnDlg.Execute(printer, nullptr));
    EXPECT_TRUE(printer.pageRanges().isEmpty());
    EXPECT_EQ(printer.printRange(), QPrinter::AllPages);
    EXPECT_EQ(printer.copyCount(), 1);
}

// The one look at Qt's real dialog: it must come up with the settings the seam reports.
TEST_F(TPrintDialogTest, RealDialogComesUpWithTheseSettings)
{
    PrnDlg.FromPage = 2;
    PrnDlg.ToPage = 6;
    PrnDlg.PrintRange = Range::prPageNums;

    std::optional<TPrintDialog::Shown> seen;
    {
        // The answerer has to exist before Execute, which blocks while the modal dialog is open;
        // the reject call is what lets it return.
        const ModalAnswerer<QPrintDialog> answerer([&](QPrintDialog& dialog) {
            // The settings are copied while the dialog is open, because the checks run after
            // Execute has returned.
            seen = TPrintDialog::Shown{dialog.fromPage(), dialog.toPage(),     dialog.minPage(),
                                       dialog.maxPage(),  dialog.printRange(), dialog.options()};
            dialog.reject();
        });
        EXPECT_FALSE(PrnDlg.Execute(printer, nullptr));
    }

    // Stays empty if the callback never ran, and reading it below would then be undefined.
    ASSERT_TRUE(seen) << "the dialog was never shown";
    EXPECT_EQ(seen->fromPage, 2);
    EXPECT_EQ(seen->toPage, 6);
    EXPECT_EQ(seen->minPage, 1);
    EXPECT_EQ(seen->maxPage, 9999);
    EXPECT_EQ(seen->printRange, QAbstractPrintDialog::PageRange);
    ExpectOfferedOptions(seen->options);
    EXPECT_EQ(PrnDlg.PrintRange, Range::prPageNums) << "cancel changes nothing";
    EXPECT_EQ(PrnDlg.FromPage, 2);
}

} // namespace
