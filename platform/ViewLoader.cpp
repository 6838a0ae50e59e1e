#include "ViewLoader.h"

#include "FileTests.h"
#include "PlatformError.h"

#include "LineList.h"
#include "TextDecoder.h"

#include <QFile>
#include <QThread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

QString decode(std::string bytes)
{
    return QString::fromStdString(decodeHtmlText(std::move(bytes)));
}

// The position just after the n-th line break, or the whole text when it has fewer lines.
qsizetype endOfLines(const QString& text, int lines)
{
    qsizetype at = 0;
    for (int i = 0; i < lines; ++i) {
        at = text.indexOf(u'\n', at);
        if (at < 0)
            return text.size();
        ++at;
    }
    return at;
}

} // namespace

ViewLoader::ViewLoader(QObject* parent)
    : QObject(parent), home_(thread()), worker_(QThread::create([this] { runWorker(); }))
{
    worker_->start();
}

ViewLoader::~ViewLoader()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    jobReady_.notify_all();
    worker_->wait();
}

QString ViewLoader::readHtmlFile(const QString& path, const QString& nameInError)
{
    const auto cannotRead = [&] { return PlatformError("Can't locate file: " + nameInError.toStdString()); };
    QFile file(path);
    if (!IsOrdinaryFile(path) || !file.open(QIODevice::ReadOnly))
        throw cannotRead();
    // Room for one byte more than the file's size, so that reading it whole needs no growth;
    // a file that grows meanwhile, or reports no size, is read on to its end all the same.
    std::string bytes(static_cast<std::size_t>(file.size()) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(2 * bytes.size());
        const qint64 got = file.read(bytes.data() + filled, static_cast<qint64>(bytes.size() - filled));
        if (got < 0)
            throw cannotRead();
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return decode(std::move(bytes));
}

QString ViewLoader::htmlOfLines(const LineList& lines)
{
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 1;
    std::string bytes;
    bytes.reserve(size);
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\n';
    }
    return decode(std::move(bytes));
}

std::unique_ptr<ViewDocument> ViewLoader::load(QString html, qsizetype lineCount,
                                               const ViewSettings& settings)
{
    auto shown = std::make_unique<ViewDocument>(settings);
    if (lineCount <= BackgroundLoadLines) {
        replaceBuild({}, settings);
        shown->setHtml(html);
        return shown;
    }
    shown->setHtml(html.left(endOfLines(html, PreviewLines)));
    replaceBuild(std::move(html), settings);
    return shown;
}

void ViewLoader::replaceBuild(QString html, const ViewSettings& settings)
{
    std::unique_ptr<ViewDocument> unwanted;
    bool droppedNow = false;
    {
        const std::lock_guard lock(mutex_);
        // A build the worker is running now reports its own drop when it ends.
        droppedNow = pending_.has_value() || result_ != nullptr;
        unwanted = std::move(result_);
        pending_.reset();
        wanted_ = 0;
        if (!html.isNull()) {
            wanted_ = ++lastSerial_;
            pending_ = Job{wanted_, std::move(html), settings};
        }
    }
    jobReady_.notify_all();
    if (droppedNow)
        emit dropped();
}

std::unique_ptr<ViewDocument> ViewLoader::takeBuilt()
{
    if (wanted_ == 0)
        return nullptr;
    std::unique_lock lock(mutex_);
    jobDone_.wait(lock, [this] { return resultSerial_ == wanted_; });
    wanted_ = 0;
    // The queued end of this build still arrives, and finds nothing wanted.
    return std::move(result_);
}

void ViewLoader::buildEnded(quint64 serial)
{
    if (serial == wanted_)
        emit built();
}

void ViewLoader::runWorker()
{
    while (std::optional<Job> job = nextJob())
        finishJob(*job);
}

std::optional<ViewLoader::Job> ViewLoader::nextJob()
{
    std::unique_lock lock(mutex_);
    jobReady_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
    if (stopping_)
        return std::nullopt;
    std::optional<Job> job = std::move(pending_);
    pending_.reset();
    return job;
}

void ViewLoader::finishJob(Job& job)
{
    auto document = std::make_unique<ViewDocument>(job.settings);
    document->setHtml(job.html);
    job.html = QString();
    const quint64 serial = job.serial;
    bool wanted = false;
    {
        const std::lock_guard lock(mutex_);
        wanted = serial == wanted_;
        if (wanted) {
            document->moveToThread(home_);
            result_ = std::move(document);
            resultSerial_ = serial;
        }
    }
    if (wanted) {
        jobDone_.notify_all();
        QMetaObject::invokeMethod(
            this, [this, serial] { buildEnded(serial); }, Qt::QueuedConnection);
    } else {
        document.reset();
        QMetaObject::invokeMethod(
            this, [this] { emit dropped(); }, Qt::QueuedConnection);
    }
    releaseFreedMemory();
}

void ViewLoader::releaseFreedMemory()
{
#if defined(__GLIBC__)
    // glibc keeps freed memory mapped in each thread's arena; a document of tens of megabytes
    // freed there would otherwise stay in the footprint for good.
    malloc_trim(0);
#endif
}
