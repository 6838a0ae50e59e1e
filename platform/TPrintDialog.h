// The print dialog of the main window: Qt's own dialog set up to offer all pages or a page range, copies and
// collation, and printing to a PDF file, remembering the last choice for the next showing.
#pragma once

#include <QAbstractPrintDialog>
#include <QString>

#include <optional>

class QPrinter;
class QPrintDialog;
class QWidget;

class TPrintDialog
{
public:
    enum class TPrintRange { prAllPages, prPageNums };

    // The highest page the dialog offers, and the end of "all pages": no printed bookmark list reaches it.
    static constexpr int PageLimit = 9999;

    int FromPage = 1;
    int ToPage = 1;
    int MaxPage = PageLimit;
    TPrintRange PrintRange = TPrintRange::prAllPages;

    // Shows the dialog for printer; true when the user chose Print. The printer then carries the chosen
    // printer, copies, collation, page ranges and output file, and PrintRange/FromPage/ToPage the range.
    bool Execute(QPrinter& printer, QWidget* parent);

    // What a test answers in place of the user; the dialog is then not shown.
    struct Answer {
        bool accepted = true;
        TPrintRange range = TPrintRange::prAllPages;
        int fromPage = 0;
        int toPage = 0;
        QString pageRanges; // free-form "2-3,5"; empty for a plain from-to range
        int copies = 1;
        bool collate = false;
        QString outputFileName; // empty keeps the printer's own
        QString printerName;    // a printer picked in the list; empty keeps the current one
    };
    // Test seam: the next Execute without an earlier answer waiting takes this one.
    static void queueAnswer(const Answer& answer);

    // The settings the last dialog was built with, shown or answered in advance.
    struct Shown {
        int fromPage = 0;
        int toPage = 0;
        int minPage = 0;
        int maxPage = 0;
        QAbstractPrintDialog::PrintRange printRange = QAbstractPrintDialog::AllPages;
        QAbstractPrintDialog::PrintDialogOptions options;
    };
    static std::optional<Shown> lastShown();
    // No answer waiting, nothing shown.
    static void reset();

private:
    void prepare(QPrintDialog& dialog) const;
    bool answerInAdvance(QPrinter& printer, const Answer& answer);
    void takeChoice(QAbstractPrintDialog::PrintRange range, int fromPage, int toPage);
};
