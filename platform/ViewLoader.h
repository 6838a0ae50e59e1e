// Reads and decodes what the HTML view shows, and builds its documents: a short text at once, a
// long one first as a quick view of its first lines while the whole document is built on one
// long-lived worker thread.
//
// One worker serves every build, so the memory a build leaves behind is that worker's to reuse,
// and what is freed after a build goes back to the system instead of staying mapped.
#pragma once

#include "ViewDocument.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

class LineList;
class QThread;

class ViewLoader : public QObject
{
    Q_OBJECT

public:
    // Texts of more lines than this are first shown as a quick view of PreviewLines lines.
    static constexpr int BackgroundLoadLines = 500;
    static constexpr int PreviewLines = 250;

    explicit ViewLoader(QObject* parent = nullptr);
    ~ViewLoader() override;

    // The decoded text of an HTML file. Only an ordinary file is read (a FIFO or a device would
    // never end, a folder is no document); anything else fails with "Can't locate file: " and
    // nameInError.
    static QString readHtmlFile(const QString& path, const QString& nameInError);
    // The lines, each followed by a line break, decoded as one HTML text.
    static QString htmlOfLines(const LineList& lines);

    // The document to show now for a text of lineCount lines: the whole one, or a quick view of its
    // first lines while the whole one is built in the background. A build still running for an
    // older text is dropped.
    std::unique_ptr<ViewDocument> load(QString html, qsizetype lineCount, const ViewSettings& settings);
    bool isBuilding() const { return wanted_ != 0; }
    // Waits for the build in the background and hands its document over; nullptr when none runs.
    std::unique_ptr<ViewDocument> takeBuilt();

    // Gives memory that is free but still mapped back to the system.
    static void releaseFreedMemory();

signals:
    // The build in the background has ended: takeBuilt hands its document over without waiting.
    void built();
    // The build of an older text has been dropped; its document will never be handed over.
    void dropped();

private:
    struct Job {
        quint64 serial = 0;
        QString html;
        ViewSettings settings;
    };

    // Drops the build of an older text, and starts one of html unless it is null.
    void replaceBuild(QString html, const ViewSettings& settings);
    void runWorker();
    std::optional<Job> nextJob();
    void finishJob(Job& job);
    void buildEnded(quint64 serial);

    QThread* const home_; // where documents are handed over
    quint64 lastSerial_ = 0;

    // Guards what the worker shares; wanted_ is written only by the owner's thread, under it.
    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable jobDone_;
    quint64 wanted_ = 0; // the build whose document is to be shown; 0: none
    std::optional<Job> pending_;
    std::unique_ptr<ViewDocument> result_;
    quint64 resultSerial_ = 0;
    bool stopping_ = false;

    std::unique_ptr<QThread> worker_; // last, so it starts after and stops before what it uses
};
