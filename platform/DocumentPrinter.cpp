#include "DocumentPrinter.h"

#include "PlatformError.h"
#include "PrintJob.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QThread>

namespace {

// Qt's dialog accepts even when no printer exists, leaving a PDF printer without a file, which then
// fails to open; that must be said, not passed over.
bool hasDestination(const QPrinter& printer)
{
    if (!printer.outputFileName().isEmpty())
        return true;
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty() &&
           !QPrinterInfo::printerInfo(printer.printerName()).isNull();
}

QProgressDialog* makeProgressDialog(QWidget* window)
{
    auto* progress = new QProgressDialog(window);
    progress->setWindowTitle(QCoreApplication::translate("DocumentPrinter", "Print"));
    progress->setLabelText(QCoreApplication::translate("DocumentPrinter", "Printing..."));
    progress->setMinimumDuration(500);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    progress->setRange(0, 100);
    progress->setValue(0);
    return progress;
}

} // namespace

DocumentPrinter::DocumentPrinter(QWidget* window) : QObject(window), window_(window)
{
    setObjectName(QStringLiteral("DocumentPrinter"));
}

DocumentPrinter::~DocumentPrinter()
{
    if (thread_) {
        cancelled_ = true;
        // No bound is needed: the job looks at cancelled_ every few blocks of its layout and after every
        // sheet, so it ends within one stretch of layout or one page's painting; only building the
        // document before that (one pass over the text, as the view's own build) runs on uninterrupted.
        thread_->wait();
    }
    delete progress_; // unless its window went first
}

QPrinter& DocumentPrinter::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void DocumentPrinter::start(const ViewSource& source, int fromPage, int toPage)
{
    if (isPrinting())
        throw PlatformError("Printing in progress");
    QPrinter& target = printer();
    if (!hasDestination(target))
        throw PlatformError("No printer is available");

    job_ = std::make_unique<PrintJob>(source, target, fromPage, toPage);
    cancelled_ = false;
    error_.clear();
    progress_ = makeProgressDialog(window_);
    connect(progress_, &QProgressDialog::canceled, this, &DocumentPrinter::cancel);

    thread_.reset(QThread::create([this, job = job_.get()] {
        try {
            // Progress crosses to the window's thread as queued calls, dropped should this object go.
            job->run(cancelled_, [this](int percent) {
                QMetaObject::invokeMethod(
                    this, [this, percent] { showProgress(percent); }, Qt::QueuedConnection);
            });
        } catch (const std::exception& error) {
            error_ = QString::fromUtf8(error.what());
        } catch (...) {
            error_ = QStringLiteral("Printing failed");
        }
    }));
    // Queued behind the job's last progress report.
    connect(thread_.get(), &QThread::finished, this, &DocumentPrinter::jobEnded);
    thread_->start();
}

void DocumentPrinter::cancel()
{
    cancelled_ = true;
}

void DocumentPrinter::showProgress(int percent)
{
    if (progress_ && !progress_->wasCanceled())
        progress_->setValue(percent);
}

void DocumentPrinter::jobEnded()
{
    if (!thread_)
        return;
    thread_->wait();
    thread_.reset();
    job_.reset();
    delete progress_;
    const QString error = error_;
    emit finished(error);
}
