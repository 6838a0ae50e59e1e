#include "PrintJob.h"

#include "PlatformError.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <memory>

namespace {

constexpr double MarginCentimetres = 2.0;
// How often the layout stops to look for Cancel and to tell how far it got.
constexpr int BlocksPerCheck = 256;

// Qt's PDF output does not report every failed write (a small file on a full disk comes out empty
// without a word), so the file is read back: a PDF that was written to its end finishes with its
// end-of-file mark.
bool isWholePdf(const QString& fileName)
{
    constexpr qint64 TailBytes = 1024;
    QFile file(fileName);
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    file.seek(std::max<qint64>(0, file.size() - TailBytes));
    return file.read(TailBytes).contains("%%EOF");
}

} // namespace

PrintJob::PrintJob(ViewSource source, QPrinter& printer, int fromPage, int toPage,
                   const DocumentParts::Limits& limits)
    : source_(std::move(source)), limits_(limits), printer_(printer), fromPage_(fromPage), toPage_(toPage)
{
}

PrintJob::~PrintJob() = default;

void PrintJob::report(int percent)
{
    if (percent == reported_)
        return;
    reported_ = percent;
    (*progress_)(percent);
}

void PrintJob::run(const std::atomic<bool>& cancelled, const std::function<void(int)>& progress)
{
    cancelled_ = &cancelled;
    progress_ = &progress;
    report(0);
    const std::string_view html(source_.html.constData(), std::size_t(source_.html.size()));
    parts_ = std::make_shared<const ViewDocument::Parts>(DocumentParts::split(html, limits_));
    // The range is known only once every part is laid out; checking it before the painter opens
    // keeps a range past the end from producing a blank sheet. One part is kept for painting; the
    // others are built again then, as holding them all is what cutting the text spares.
    std::unique_ptr<ViewDocument> kept;
    int pageCount = 0;
    for (int part = 0; part < int(parts_->size()); ++part) {
        std::unique_ptr<ViewDocument> document = laidOutPart(part, part, int(parts_->size()));
        if (!document)
            return;
        firstPages_.push_back(pageCount + 1);
        pageCount += document->isEmpty() ? 0 : document->pageCount();
        if (parts_->size() == 1)
            kept = std::move(document);
    }
    const std::vector<int> pages = pagesToPrint(pageCount);
    if (pages.empty())
        return;
    printSheets(std::move(kept), sheetsInOrder(pages));
}

// Made, used and deleted in this thread, which owns it; built before it has a layout, as the
// view's are, so the pages hold what the view shows. Null when cancelled.
std::unique_ptr<ViewDocument> PrintJob::laidOutPart(int part, int step, int steps)
{
    std::unique_ptr<ViewDocument> document = ViewDocument::buildPart(source_, parts_, part);
    setUpPages(*document);
    if (*cancelled_ || !layOut(*document, step, steps))
        return nullptr;
    return document;
}

int PrintJob::partOfPage(int page) const
{
    return int(std::upper_bound(firstPages_.begin(), firstPages_.end(), page) - firstPages_.begin()) - 1;
}

void PrintJob::setUpPages(QTextDocument& document)
{
    document.documentLayout()->setPaintDevice(&printer_);
    // The margins are in the layout's screen units; it scales them to the printer's resolution.
    const qreal margin = MarginCentimetres / 2.54 * 96.0;
    QTextFrameFormat rootFrame = document.rootFrame()->frameFormat();
    rootFrame.setLeftMargin(margin);
    rootFrame.setRightMargin(margin);
    rootFrame.setTopMargin(margin);
    rootFrame.setBottomMargin(margin);
    document.rootFrame()->setFrameFormat(rootFrame);
    body_ = QRectF(0, 0, printer_.width(), printer_.height());
}

// Set after the paint device and margins, the page size starts the layout once. Asking for a block's
// place then makes it reach that block and no further, so Cancel is looked at between stretches.
bool PrintJob::layOut(QTextDocument& document, int step, int steps)
{
    document.setPageSize(body_.size());
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const int blockCount = std::max(document.blockCount(), 1);
    int blockNumber = 0;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        if (++blockNumber % BlocksPerCheck != 0)
            continue;
        layout->blockBoundingRect(block);
        if (*cancelled_)
            return false;
        report(int(PaintingStarts * (step + double(blockNumber) / blockCount) / steps));
    }
    return true;
}

std::vector<int> PrintJob::pagesToPrint(int pageCount) const
{
    const QPageRanges chosen = printer_.pageRanges();
    std::vector<int> pages;
    for (int page = std::max(fromPage_, 1); page <= std::min(toPage_, pageCount); ++page)
        if (chosen.isEmpty() || chosen.contains(page))
            pages.push_back(page);
    return pages;
}

// A printer that makes copies itself (a CUPS queue) gets each page once; a PDF file gets them all.
std::vector<int> PrintJob::sheetsInOrder(const std::vector<int>& pages) const
{
    const int copies = printer_.supportsMultipleCopies() ? 1 : std::max(printer_.copyCount(), 1);
    std::vector<int> sheets;
    if (printer_.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            sheets.insert(sheets.end(), pages.begin(), pages.end());
    } else {
        for (int page : pages)
            sheets.insert(sheets.end(), copies, page);
    }
    return sheets;
}

void PrintJob::paintPage(const QTextDocument& document, QPainter& painter, int page) const
{
    const int pageInPart = page - firstPages_[std::size_t(partOfPage(page))];
    const QRectF onDocument = body_.translated(0, pageInPart * body_.height());
    painter.save();
    painter.translate(0, -onDocument.top());
    painter.setClipRect(onDocument);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = onDocument;
    // Paper is white whatever the desktop's colours are.
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);

    // The page number sits at the right end of the bottom margin, as Qt's own document printing puts it.
    painter.setClipping(false);
    painter.setFont(document.defaultFont());
    const QFontMetricsF metrics(document.defaultFont(), &printer_);
    const qreal margin = MarginCentimetres / 2.54;
    const QString number = QString::number(page);
    const QPointF numberAt(body_.width() - margin * printer_.logicalDpiX() -
                               metrics.horizontalAdvance(number),
                           onDocument.bottom() - margin * printer_.logicalDpiY() + metrics.ascent() +
                               5.0 * printer_.logicalDpiY() / 72.0);
    painter.drawText(numberAt, number);
    painter.restore();
}

void PrintJob::printSheets(std::unique_ptr<ViewDocument> document, const std::vector<int>& sheets)
{
    int shownPart = document ? 0 : -1;
    QPainter painter;
    if (!painter.begin(&printer_)) {
        if (!printer_.outputFileName().isEmpty())
            throw PlatformError("Cannot create file " + printer_.outputFileName().toStdString());
        throw PlatformError("Cannot start printing on " + printer_.printerName().toStdString());
    }
    for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
        if (sheet > 0 && !printer_.newPage()) {
            painter.end();
            throwWriteError();
        }
        const int part = partOfPage(sheets[sheet]);
        if (part != shownPart) {
            document.reset();
            document = laidOutPart(part, 0, 1);
            shownPart = part;
        }
        if (document)
            paintPage(*document, painter, sheets[sheet]);
        if (*cancelled_) {
            printer_.abort();
            painter.end();
            // Qt's PDF output cannot be aborted and would leave a file with part of the pages.
            if (!printer_.outputFileName().isEmpty())
                QFile::remove(printer_.outputFileName());
            return;
        }
        report(PaintingStarts + int((100 - PaintingStarts) * (sheet + 1) / sheets.size()));
    }
    if (!painter.end() || printer_.printerState() == QPrinter::Error ||
        (!printer_.outputFileName().isEmpty() && !isWholePdf(printer_.outputFileName())))
        throwWriteError();
}

void PrintJob::throwWriteError() const
{
    if (!printer_.outputFileName().isEmpty())
        throw PlatformError("Cannot write file " + printer_.outputFileName().toStdString());
    throw PlatformError("Printing failed");
}
