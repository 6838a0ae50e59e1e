// Prints the document on view on a printer or into a PDF file as a job in a thread of its own, which
// builds its own document from the view's source: the window never waits for the job, and nothing it
// does afterwards reaches the job.
#pragma once

#include "ViewDocument.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

class PrintJob;
class QPrinter;
class QProgressDialog;
class QThread;
class QWidget;

class DocumentPrinter : public QObject
{
    Q_OBJECT

public:
    // The progress dialog of a job, with Cancel, sits over window and appears when the job takes longer
    // than a moment.
    explicit DocumentPrinter(QWidget* window = nullptr);
    // A job still running is cancelled, and its thread waited for.
    ~DocumentPrinter() override;

    // The printer every job prints on, made at the first use and kept, so that a printer chosen in the
    // dialog stays the current one. It must be left alone while a job runs.
    QPrinter& printer();

    // Starts printing pages fromPage to toPage (1-based; a toPage past the end means up to the end), each
    // page once per copy, and only those of printer().pageRanges() when it holds any. A range that starts
    // after the last page prints nothing. The job prints the document of source as it is now. Throws
    // PlatformError when a job already runs or there is nowhere to print; any later failure comes with
    // finished().
    void start(const ViewSource& source, int fromPage, int toPage);
    bool isPrinting() const { return thread_ != nullptr; }
    // As Cancel in the progress dialog: nothing of the job is printed, unless it has already ended.
    void cancel();

signals:
    // The job has ended: printed, cancelled, or with nothing to print when errorMessage is empty.
    void finished(const QString& errorMessage);

private:
    void jobEnded();
    void showProgress(int percent);

    QPointer<QWidget> window_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PrintJob> job_;
    std::unique_ptr<QThread> thread_;
    QPointer<QProgressDialog> progress_;
    std::atomic<bool> cancelled_ = false;
    QString error_; // written by the job's thread, read once it has ended
};
