#include "TPrintDialog.h"

#include "AnswerQueue.h"

#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>

namespace {

AnswerQueue<TPrintDialog::Answer> answers;
std::optional<TPrintDialog::Shown> shown;

TPrintDialog::Shown SettingsOf(const QPrintDialog& dialog)
{
    return {dialog.fromPage(), dialog.toPage(),     dialog.minPage(),
            dialog.maxPage(),  dialog.printRange(), dialog.options()};
}

} // namespace

void TPrintDialog::queueAnswer(const Answer& answer)
{
    answers.push(answer);
}

std::optional<TPrintDialog::Shown> TPrintDialog::lastShown()
{
    return shown;
}

void TPrintDialog::reset()
{
    answers.clear();
    shown.reset();
}

bool TPrintDialog::Execute(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    prepare(dialog);
    shown = SettingsOf(dialog);

    if (const auto answer = answers.take())
        return answerInAdvance(printer, *answer);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Ranges typed at an earlier showing must not limit a job of all pages.
    if (dialog.printRange() != QAbstractPrintDialog::PageRange)
        printer.setPageRanges(QPageRanges());
    takeChoice(dialog.printRange(), dialog.fromPage(), dialog.toPage());
    return true;
}

void TPrintDialog::prepare(QPrintDialog& dialog) const
{
    // Printing to a file makes a PDF here, the usual way to print without a printer, so it stays offered;
    // selection and current-page printing have no meaning for a whole bookmark list.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, MaxPage);
    dialog.setFromTo(FromPage, ToPage);
    // Qt keeps "Print all" chosen unless told otherwise, even with a range preset.
    dialog.setPrintRange(PrintRange == TPrintRange::prAllPages ? QAbstractPrintDialog::AllPages
                                                               : QAbstractPrintDialog::PageRange);
}

// Leaves the printer as Qt's dialog leaves it after OK, so that printing cannot tell the two apart.
bool TPrintDialog::answerInAdvance(QPrinter& printer, const Answer& answer)
{
    if (!answer.accepted)
        return false;
    if (!answer.printerName.isEmpty()) {
        // Picking a printer in the list turns printing to a file off, as in the dialog.
        printer.setOutputFileName(QString());
        printer.setPrinterName(answer.printerName);
    }
    if (!answer.outputFileName.isEmpty())
        printer.setOutputFileName(answer.outputFileName);
    printer.setCopyCount(answer.copies);
    printer.setCollateCopies(answer.collate);

    if (answer.range == TPrintRange::prAllPages) {
        printer.setPrintRange(QPrinter::AllPages);
        printer.setPageRanges(QPageRanges());
        takeChoice(QAbstractPrintDialog::AllPages, 0, 0);
        return true;
    }
    printer.setPrintRange(QPrinter::PageRange);
    if (!answer.pageRanges.isEmpty()) {
        const QPageRanges ranges = QPageRanges::fromString(answer.pageRanges);
        printer.setPageRanges(ranges);
        takeChoice(QAbstractPrintDialog::PageRange, ranges.firstPage(), ranges.lastPage());
    } else {
        printer.setFromTo(answer.fromPage, answer.toPage);
        takeChoice(QAbstractPrintDialog::PageRange, answer.fromPage, answer.toPage);
    }
    return true;
}

void TPrintDialog::takeChoice(QAbstractPrintDialog::PrintRange range, int fromPage, int toPage)
{
    if (range != QAbstractPrintDialog::PageRange) {
        // "Print all" reports 0 to 0; the numbers last typed are kept for the next showing.
        PrintRange = TPrintRange::prAllPages;
        return;
    }
    PrintRange = TPrintRange::prPageNums;
    FromPage = fromPage;
    ToPage = toPage;
}
