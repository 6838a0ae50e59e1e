#include "DocumentPrinter.h"

#include "PlatformError.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageRanges>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFormat>
#include <QTextFrame>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

bool printing = false;

// Work done between two rounds of event handling is kept well under a tenth of a second, so a large
// document neither freezes the window nor makes the job much slower than printing it in one go.
constexpr qint64 SliceMilliseconds = 15;
constexpr int BlocksPerPiece = 256;
constexpr int BlocksPerCheck = 64;
constexpr double MarginCentimetres = 2.0;

struct PrintingFlag {
    PrintingFlag() { printing = true; }
    ~PrintingFlag() { printing = false; }
    PrintingFlag(const PrintingFlag&) = delete;
    PrintingFlag& operator=(const PrintingFlag&) = delete;
};

// The copy that is laid out on the printer's pages. Images and style sheets are asked of the document on
// view, so the page shows what the window shows and nothing is read from disk behind the view's back.
class PrintDocument : public QTextDocument
{
public:
    explicit PrintDocument(const QTextDocument& source) : source_(const_cast<QTextDocument*>(&source)) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        QVariant resource;
        if (source_)
            QMetaObject::invokeMethod(source_, "loadResource", Qt::DirectConnection,
                                      Q_RETURN_ARG(QVariant, resource), Q_ARG(int, type), Q_ARG(QUrl, name));
        if (resource.isNull())
            resource = type == QTextDocument::ImageResource ? QVariant(QByteArray()) : QVariant(QString());
        return resource;
    }

private:
    QPointer<QTextDocument> source_;
};

// A cut between pieces of the copy must not fall inside a table or a list: a piece copied on its own
// would make two tables or restart the list's numbering.
bool IsCleanCut(const QTextBlock& block, const QTextFrame* rootFrame)
{
    const QTextBlock previous = block.previous();
    return !block.textList() && !previous.textList() && QTextCursor(block).currentFrame() == rootFrame &&
           QTextCursor(previous).currentFrame() == rootFrame;
}

class PrintJob
{
public:
    PrintJob(const QTextDocument& source, QPrinter& printer, QWidget* progressParent)
        : source_(&source), printer_(printer), progress_(new QProgressDialog(progressParent))
    {
        progress_->setWindowTitle(QCoreApplication::translate("DocumentPrinter", "Print"));
        progress_->setLabelText(QCoreApplication::translate("DocumentPrinter", "Printing..."));
        progress_->setMinimumDuration(500);
        progress_->setAutoReset(false);
        progress_->setAutoClose(false);
        progress_->setRange(0, 100);
        progress_->setValue(0);
        changeWatch_ =
            QObject::connect(&source, &QTextDocument::contentsChange, [this] { sourceChanged_ = true; });
        slice_.start();
    }
    ~PrintJob()
    {
        QObject::disconnect(changeWatch_);
        delete progress_; // unless its parent window went first
    }
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    void run(int fromPage, int toPage);

private:
    bool copySource();
    void setUpPages(QTextFrameFormat rootFrame);
    bool layOut();
    std::vector<int> pagesToPrint(int fromPage, int toPage, int pageCount) const;
    std::vector<int> sheetsInOrder(const std::vector<int>& pages) const;
    void printSheets(const std::vector<int>& sheets);
    void paintPage(QPainter& painter, int page) const;
    bool keepResponsive(int percent);
    bool wasCancelled() const { return progress_ && progress_->wasCanceled(); }

    QPointer<const QTextDocument> source_;
    QPrinter& printer_;
    QPointer<QProgressDialog> progress_;
    QMetaObject::Connection changeWatch_;
    std::unique_ptr<PrintDocument> copy_;
    QElapsedTimer slice_;
    bool sourceChanged_ = false;
    QRectF body_;
};

// Hands control to the event loop when the current slice of work is used up. False when the user
// cancelled or the document on view went away.
bool PrintJob::keepResponsive(int percent)
{
    if (slice_.elapsed() < SliceMilliseconds)
        return true;
    if (progress_)
        progress_->setValue(percent);
    QCoreApplication::processEvents();
    slice_.restart();
    return !wasCancelled() && source_;
}

// Copies the document in pieces, the way a single clone would but without stopping the window for the
// whole of it. A document changed meanwhile (a new conversion) is copied again from its start.
bool PrintJob::copySource()
{
    do {
        sourceChanged_ = false;
        const QTextDocument& source = *source_;
        copy_ = std::make_unique<PrintDocument>(source);
        copy_->setUndoRedoEnabled(false);
        copy_->setDefaultFont(source.defaultFont());
        copy_->setDefaultStyleSheet(source.defaultStyleSheet());
        copy_->setDefaultTextOption(source.defaultTextOption());
        copy_->setDocumentMargin(source.documentMargin());
        copy_->setIndentWidth(source.indentWidth());
        copy_->setBaseUrl(source.baseUrl());
        copy_->setMetaInformation(QTextDocument::DocumentTitle,
                                  source.metaInformation(QTextDocument::DocumentTitle));
        copy_->setMetaInformation(QTextDocument::DocumentUrl,
                                  source.metaInformation(QTextDocument::DocumentUrl));
        setUpPages(source.rootFrame()->frameFormat());
        if (source.isEmpty())
            return true;

        QTextCursor target(copy_.get());
        target.setBlockFormat(source.firstBlock().blockFormat());
        target.setBlockCharFormat(source.firstBlock().charFormat());
        const int blockCount = source.blockCount();
        const auto copyPiece = [&](int from, int to) {
            QTextCursor piece(const_cast<QTextDocument*>(&source));
            piece.setPosition(from);
            piece.setPosition(to, QTextCursor::KeepAnchor);
            target.movePosition(QTextCursor::End);
            target.insertFragment(piece.selection());
        };

        // Each piece after the first starts with the separator before its first block, which carries that
        // block's format.
        int pieceStart = 0;
        int blockNumber = 0;
        int pieceBlocks = 0;
        for (QTextBlock block = source.firstBlock().next(); block.isValid(); block = block.next()) {
            if (++blockNumber - pieceBlocks < BlocksPerPiece || !IsCleanCut(block, source.rootFrame()))
                continue;
            copyPiece(pieceStart, block.position() - 1);
            pieceStart = block.position() - 1;
            pieceBlocks = blockNumber;
            if (!keepResponsive(60 * blockNumber / blockCount))
                return false;
            if (sourceChanged_)
                break;
        }
        if (!sourceChanged_)
            copyPiece(pieceStart, source.characterCount() - 1);
    } while (sourceChanged_);
    return true;
}

// Set before any text goes in, so that each piece is laid out on the pages as it is inserted: set
// afterwards, the whole copy would be laid out again in steps that grow to tens of milliseconds.
void PrintJob::setUpPages(QTextFrameFormat rootFrame)
{
    copy_->documentLayout()->setPaintDevice(&printer_);
    // The margins are in the layout's screen units; it scales them to the printer's resolution.
    const qreal margin = MarginCentimetres / 2.54 * 96.0;
    rootFrame.setLeftMargin(margin);
    rootFrame.setRightMargin(margin);
    rootFrame.setTopMargin(margin);
    rootFrame.setBottomMargin(margin);
    copy_->rootFrame()->setFrameFormat(rootFrame);
    body_ = QRectF(0, 0, printer_.width(), printer_.height());
    copy_->setPageSize(body_.size());
}

// Finishes the layout of the copy a stretch at a time, should any of it be left: asking for a block's
// place makes the layout reach that block and no further.
bool PrintJob::layOut()
{
    QAbstractTextDocumentLayout* layout = copy_->documentLayout();
    int blockNumber = 0;
    for (QTextBlock block = copy_->firstBlock(); block.isValid(); block = block.next()) {
        if (++blockNumber % BlocksPerCheck != 0)
            continue;
        layout->blockBoundingRect(block);
        if (!keepResponsive(60))
            return false;
    }
    return true;
}

std::vector<int> PrintJob::pagesToPrint(int fromPage, int toPage, int pageCount) const
{
    const QPageRanges chosen = printer_.pageRanges();
    std::vector<int> pages;
    for (int page = std::max(fromPage, 1); page <= std::min(toPage, pageCount); ++page)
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

void PrintJob::paintPage(QPainter& painter, int page) const
{
    const QRectF onDocument = body_.translated(0, (page - 1) * body_.height());
    painter.save();
    painter.translate(0, -onDocument.top());
    painter.setClipRect(onDocument);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = onDocument;
    // Paper is white whatever the desktop's colours are.
    context.palette.setColor(QPalette::Text, Qt::black);
    copy_->documentLayout()->draw(&painter, context);

    // The page number sits at the right end of the bottom margin, as Qt's own document printing puts it.
    painter.setClipping(false);
    painter.setFont(copy_->defaultFont());
    const QFontMetricsF metrics(copy_->defaultFont(), &printer_);
    const qreal margin = MarginCentimetres / 2.54;
    const QString number = QString::number(page);
    const QPointF numberAt(body_.width() - margin * printer_.logicalDpiX() -
                               metrics.horizontalAdvance(number),
                           onDocument.bottom() - margin * printer_.logicalDpiY() + metrics.ascent() +
                               5.0 * printer_.logicalDpiY() / 72.0);
    painter.drawText(numberAt, number);
    painter.restore();
}

void PrintJob::printSheets(const std::vector<int>& sheets)
{
    QPainter painter;
    if (!painter.begin(&printer_)) {
        if (!printer_.outputFileName().isEmpty())
            throw PlatformError("Cannot create file " + printer_.outputFileName().toStdString());
        throw PlatformError("Cannot start printing on " + printer_.printerName().toStdString());
    }
    for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
        if (sheet > 0 && !printer_.newPage()) {
            painter.end();
            throw PlatformError("Printing failed");
        }
        paintPage(painter, sheets[sheet]);
        if (!keepResponsive(60 + int(40 * (sheet + 1) / sheets.size())) && wasCancelled()) {
            printer_.abort();
            painter.end();
            // Qt's PDF output cannot be aborted and would leave a file with part of the pages.
            if (!printer_.outputFileName().isEmpty())
                QFile::remove(printer_.outputFileName());
            return;
        }
    }
    if (!painter.end() || printer_.printerState() == QPrinter::Error)
        throw PlatformError("Printing failed");
}

void PrintJob::run(int fromPage, int toPage)
{
    if (!copySource() || copy_->isEmpty() || !layOut())
        return;
    // The range is known only now; checking it before the painter opens keeps a range past the end from
    // producing a blank sheet.
    const std::vector<int> pages = pagesToPrint(fromPage, toPage, copy_->pageCount());
    if (pages.empty())
        return;
    printSheets(sheetsInOrder(pages));
}

// Qt's dialog accepts even when no printer exists, leaving a PDF printer without a file, which then
// fails to open; that must be said, not passed over.
bool HasDestination(const QPrinter& printer)
{
    if (!printer.outputFileName().isEmpty())
        return true;
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty() &&
           !QPrinterInfo::printerInfo(printer.printerName()).isNull();
}

} // namespace

void DocumentPrinter::print(const QTextDocument& document, QPrinter& printer, int fromPage, int toPage,
                            QWidget* progressParent)
{
    if (printing)
        throw PlatformError("Printing in progress");
    if (!HasDestination(printer))
        throw PlatformError("No printer is available");
    const PrintingFlag flag;
    PrintJob job(document, printer, progressParent);
    job.run(fromPage, toPage);
}

bool DocumentPrinter::isPrinting()
{
    return printing;
}
