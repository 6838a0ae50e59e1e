// One print job as its own thread runs it: builds its document from the view's source as the view
// builds its own, lays it out on the printer's pages and paints the chosen pages, once per copy,
// checking for Cancel between steps.
#pragma once

#include "ViewDocument.h"

#include <QRectF>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QTextDocument;

class PrintJob
{
public:
    // Pages fromPage to toPage (1-based; a toPage past the end means up to the end) of the document of
    // source, and only those of printer.pageRanges() when it holds any. The printer must be left alone
    // until run() returns.
    // A long text is printed in the parts the view shows it in, or those of limits, each part
    // from a new page.
    PrintJob(ViewSource source, QPrinter& printer, int fromPage, int toPage,
             const DocumentParts::Limits& limits = {});
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Runs the whole job in the calling thread, telling how far it got in percent (painting starts at
    // PaintingStarts). A cancelled job leaves nothing printed; a range starting after the last page
    // prints nothing, not even a blank sheet. Throws PlatformError when it cannot print.
    static constexpr int PaintingStarts = 60;
    void run(const std::atomic<bool>& cancelled, const std::function<void(int percent)>& progress);

private:
    std::unique_ptr<ViewDocument> laidOutPart(int part, int step, int steps);
    int partOfPage(int page) const;
    void setUpPages(QTextDocument& document);
    bool layOut(QTextDocument& document, int step, int steps);
    std::vector<int> pagesToPrint(int pageCount) const;
    std::vector<int> sheetsInOrder(const std::vector<int>& pages) const;
    void printSheets(std::unique_ptr<ViewDocument> document, const std::vector<int>& sheets);
    void paintPage(const QTextDocument& document, QPainter& painter, int page) const;
    void report(int percent);
    [[noreturn]] void throwWriteError() const;

    ViewSource source_;
    // A long text is printed part after part, each from a new page; firstPages_ holds the number
    // of each part's first page.
    DocumentParts::Limits limits_;
    std::shared_ptr<const ViewDocument::Parts> parts_;
    std::vector<int> firstPages_;
    QPrinter& printer_;
    int fromPage_;
    int toPage_;
    QRectF body_;
    const std::atomic<bool>* cancelled_ = nullptr;
    const std::function<void(int)>* progress_ = nullptr;
    int reported_ = -1;
};
