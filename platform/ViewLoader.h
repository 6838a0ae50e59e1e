// Reads and decodes what the HTML view shows, and builds its documents: a short text at once, a
// long one first as a quick view of its start while the whole document is built on one
// long-lived worker thread. Documents the view no longer shows are deleted on that thread too:
// freeing millions of paragraphs takes longer than a frame.
//
// One worker serves every build, so the memory a build leaves behind is that worker's to reuse,
// and what is freed after a build goes back to the system instead of staying mapped.
#pragma once

#include "ViewDocument.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class LineList;
class QThread;

class ViewLoader : public QObject
{
    Q_OBJECT

public:
    // Texts of more line ends or bytes than these are first shown as a quick view of at most
    // PreviewLines lines and PreviewBytes bytes: parsing and laying out more than that would
    // hold the window up.
    static constexpr int BackgroundLoadLines = 500;
    static constexpr qsizetype BackgroundLoadBytes = 256 * 1024;
    static constexpr int PreviewLines = 250;
    static constexpr qsizetype PreviewBytes = 64 * 1024;

    explicit ViewLoader(QObject* parent = nullptr);
    ~ViewLoader() override;

    // The decoded text of an HTML file, as UTF-8, or of its first maxBytes bytes. Only an
    // ordinary file is read (a FIFO or a device would never end, a folder is no document);
    // anything else fails with "Can't locate file: " and nameInError.
    static QByteArray readHtmlFile(const QString& path, const QString& nameInError, qint64 maxBytes = -1);
    // The lines, each followed by a line break, decoded as one HTML text in UTF-8.
    static QByteArray htmlOfLines(const LineList& lines);
    // The start of html a quick view shows: its first PreviewLines lines, at most PreviewBytes
    // bytes and never part of a character.
    static QByteArray previewOf(const QByteArray& html);

    // The document to show now for source: the whole one, or a quick view of its start while
    // the whole one is built in the background. A build still running for an older text is
    // dropped.
    std::unique_ptr<ViewDocument> load(const ViewSource& source);
    // The same for an HTML file, which is read on the worker when it is long, after a quick view
    // of its start; wholeText then gives its text once read, and rethrows a failure to read it.
    // Fails at once, as readHtmlFile does, when the file cannot be read at all.
    std::unique_ptr<ViewDocument> loadFile(const QString& path, const QString& nameInError,
                                           const ViewSettings& settings);
    // Builds one part of the latest load's text in the background, its parts as the document of
    // an earlier part of it holds them; built() tells when it is ready.
    void loadPart(const ViewSource& source, std::shared_ptr<const ViewDocument::Parts> parts, int index);
    // The whole text of the latest load, waiting for the worker to have read it.
    QByteArray wholeText() const { return wholeText_.get(); }
    bool isBuilding() const { return wanted_ != 0; }
    // Waits for the build in the background and hands its document over; nullptr when none runs.
    std::unique_ptr<ViewDocument> takeBuilt();
    // Deletes a document of this thread, with no parent, on the worker.
    void dispose(std::unique_ptr<QTextDocument> document);

    // Gives memory that is free but still mapped back to the system.
    static void releaseFreedMemory();

signals:
    // The build in the background has ended: takeBuilt hands its document over without waiting.
    void built();
    // The build of an older text has been dropped; its document will never be handed over.
    void dropped();
    // The file of the latest load could not be read to its end; message says so.
    void failed(const QString& message);

private:
    struct Job {
        quint64 serial = 0;
        ViewSource source;
        // When source has no text yet: the file to read it from, and where its text goes.
        QString path;
        QString nameInError;
        std::shared_ptr<std::promise<QByteArray>> text;
        // Where the text is cut, once known, and the part to build; no parts yet means its first.
        std::shared_ptr<const ViewDocument::Parts> parts;
        int part = 0;
    };

    // Drops the build of an older text, and starts job unless it is null.
    void replaceBuild(std::optional<Job> job);
    // Reads the text of a job for a file; false, with the failure told, when it cannot.
    bool readText(Job& job);
    void runWorker();
    // The next build, after deleting the documents given up meanwhile; nullopt when stopping.
    std::optional<Job> nextJob();
    void deleteDisposed();
    void finishJob(Job& job);
    void buildEnded(quint64 serial);

    QThread* const home_; // where documents are handed over
    quint64 lastSerial_ = 0;
    std::shared_future<QByteArray> wholeText_;

    // Guards what the worker shares; wanted_ is written only by the owner's thread, under it.
    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable jobDone_;
    quint64 wanted_ = 0; // the build whose document is to be shown; 0: none
    std::optional<Job> pending_;
    std::vector<std::unique_ptr<QTextDocument>> disposed_;
    std::unique_ptr<ViewDocument> result_;
    quint64 resultSerial_ = 0;
    bool stopping_ = false;

    std::unique_ptr<QThread> worker_; // last, so it starts after and stops before what it uses
};
