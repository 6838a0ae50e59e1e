// Prints a document shown in the view on a printer or into a PDF file, page by page, keeping the window
// responsive while the job is produced.
#pragma once

class QPrinter;
class QTextDocument;
class QWidget;

class DocumentPrinter
{
public:
    // Prints pages fromPage to toPage (1-based; a toPage past the end means up to the end) as one job, each
    // page once per copy, and only those of printer.pageRanges() when it holds any. A range that starts after
    // the last page prints nothing. A progress dialog over progressParent, with Cancel, appears when the
    // job takes longer than a moment. Throws PlatformError when it cannot print.
    static void print(const QTextDocument& document, QPrinter& printer, int fromPage, int toPage,
                      QWidget* progressParent);

    // True while a job is produced; events handled meanwhile may ask for another print, which then fails.
    static bool isPrinting();
};
