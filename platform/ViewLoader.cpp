#include "ViewLoader.h"

#include "FileTests.h"
#include "PlatformError.h"

#include "LineList.h"
#include "TextDecoder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QThread>

#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

QByteArray decode(std::string bytes)
{
    return QByteArray::fromStdString(decodeHtmlText(std::move(bytes)));
}

// The position just after the n-th line end, or the end of the text when it has fewer.
qsizetype endOfLines(const QByteArray& text, int lines)
{
    qsizetype at = 0;
    for (int i = 0; i < lines; ++i) {
        const auto* end =
            static_cast<const char*>(std::memchr(text.constData() + at, '\n', text.size() - at));
        if (end == nullptr)
            return text.size();
        at = end - text.constData() + 1;
    }
    return at;
}

bool isShort(const QByteArray& html)
{
    if (html.size() > ViewLoader::BackgroundLoadBytes)
        return false;
    const qsizetype afterLimit = endOfLines(html, ViewLoader::BackgroundLoadLines);
    return !std::memchr(html.constData() + afterLimit, '\n', html.size() - afterLimit);
}

} // namespace

ViewLoader::ViewLoader(QObject* parent)
    : QObject(parent), home_(thread()), worker_(QThread::create([this] { runWorker(); }))
{
    std::promise<QByteArray> nothing;
    nothing.set_value({});
    wholeText_ = nothing.get_future().share();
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

QByteArray ViewLoader::readHtmlFile(const QString& path, const QString& nameInError, qint64 maxBytes)
{
    const auto cannotRead = [&] { return PlatformError("Can't locate file: " + nameInError.toStdString()); };
    QFile file(path);
    if (!isOrdinaryFile(path) || !file.open(QIODevice::ReadOnly))
        throw cannotRead();
    // Room for one byte more than the file's size, so that reading it whole needs no growth;
    // a file that grows meanwhile, or reports no size, is read on to its end all the same.
    const qint64 size = maxBytes < 0 ? file.size() : std::min(file.size(), maxBytes);
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (maxBytes >= 0 && filled >= static_cast<std::size_t>(maxBytes))
            break;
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

QByteArray ViewLoader::htmlOfLines(const LineList& lines)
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

QByteArray ViewLoader::previewOf(const QByteArray& html)
{
    qsizetype end = std::min(endOfLines(html, PreviewLines), PreviewBytes);
    // Back to the first byte of a character the cut would split.
    while (end > 0 && end < html.size() && (static_cast<unsigned char>(html[end]) & 0xC0) == 0x80)
        --end;
    return html.left(end);
}

std::unique_ptr<ViewDocument> ViewLoader::load(const ViewSource& source)
{
    std::promise<QByteArray> whole;
    whole.set_value(source.html);
    wholeText_ = whole.get_future().share();
    if (isShort(source.html)) {
        replaceBuild(std::nullopt);
        return ViewDocument::build(source);
    }
    std::unique_ptr<ViewDocument> preview = ViewDocument::build({previewOf(source.html), source.settings});
    replaceBuild(Job{0, source, {}, {}, {}, {}, 0});
    return preview;
}

std::unique_ptr<ViewDocument> ViewLoader::loadFile(const QString& path, const QString& nameInError,
                                                   const ViewSettings& settings)
{
    // Reading and decoding a file of a hundred megabytes takes longer than a frame; of a long one,
    // only the start is read here. Its size decides, not its decoded start's, which a byte-order
    // mark or another charset makes shorter or longer.
    if (QFileInfo(path).size() <= BackgroundLoadBytes)
        return load({readHtmlFile(path, nameInError), settings});
    const QByteArray head = readHtmlFile(path, nameInError, PreviewBytes);
    std::unique_ptr<ViewDocument> preview = ViewDocument::build({previewOf(head), settings});
    auto text = std::make_shared<std::promise<QByteArray>>();
    wholeText_ = text->get_future().share();
    replaceBuild(Job{0, {{}, settings}, path, nameInError, std::move(text), {}, 0});
    return preview;
}

void ViewLoader::loadPart(const ViewSource& source, std::shared_ptr<const ViewDocument::Parts> parts,
                          int index)
{
    replaceBuild(Job{0, source, {}, {}, {}, std::move(parts), index});
}

bool ViewLoader::readText(Job& job)
{
    try {
        job.source.html = readHtmlFile(job.path, job.nameInError);
        job.text->set_value(job.source.html);
        return true;
    } catch (const std::exception& error) {
        job.text->set_exception(std::current_exception());
        const QString message = QString::fromUtf8(error.what());
        const quint64 serial = job.serial;
        bool wanted = false;
        {
            // A wait for this build ends, with no document.
            const std::lock_guard lock(mutex_);
            wanted = serial == wanted_;
            if (wanted)
                resultSerial_ = serial;
        }
        jobDone_.notify_all();
        QMetaObject::invokeMethod(
            this,
            [this, serial, wanted, message] {
                if (!wanted) {
                    emit dropped();
                    return;
                }
                if (serial == wanted_)
                    wanted_ = 0;
                emit failed(message);
            },
            Qt::QueuedConnection);
        return false;
    }
}

void ViewLoader::replaceBuild(std::optional<Job> job)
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
        if (job) {
            wanted_ = ++lastSerial_;
            job->serial = wanted_;
            pending_ = std::move(job);
        }
    }
    jobReady_.notify_all();
    if (unwanted)
        dispose(std::move(unwanted));
    if (droppedNow)
        emit dropped();
}

void ViewLoader::dispose(std::unique_ptr<QTextDocument> document)
{
    document->moveToThread(worker_.get());
    {
        const std::lock_guard lock(mutex_);
        disposed_.push_back(std::move(document));
    }
    jobReady_.notify_all();
}

std::unique_ptr<ViewDocument> ViewLoader::takeBuilt()
{
    if (wanted_ == 0)
        return nullptr;
    std::unique_lock lock(mutex_);
    // No bound is needed: the wanted job is pending or running on the worker, which stops only when this
    // object ends, and every job it takes ends in finishJob or readText, both of which set resultSerial_
    // under the lock and notify, whether the build or the read succeeds or fails.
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
    for (;;) {
        deleteDisposed();
        std::unique_lock lock(mutex_);
        jobReady_.wait(lock, [this] { return stopping_ || pending_.has_value() || !disposed_.empty(); });
        if (!disposed_.empty())
            continue;
        if (stopping_)
            return std::nullopt;
        std::optional<Job> job = std::move(pending_);
        pending_.reset();
        return job;
    }
}

void ViewLoader::deleteDisposed()
{
    std::vector<std::unique_ptr<QTextDocument>> documents;
    {
        const std::lock_guard lock(mutex_);
        documents.swap(disposed_);
    }
    if (documents.empty())
        return;
    // A document moved here with timers running has them handed over by an event queued to this
    // thread, which runs no event loop; delivered now, they are stopped with the document.
    QCoreApplication::sendPostedEvents();
    documents.clear();
    releaseFreedMemory();
}

void ViewLoader::finishJob(Job& job)
{
    if (job.text && !readText(job))
        return;
    if (!job.parts) {
        const std::string_view html(job.source.html.constData(), std::size_t(job.source.html.size()));
        job.parts = std::make_shared<const ViewDocument::Parts>(DocumentParts::split(html));
    }
    std::unique_ptr<ViewDocument> document = ViewDocument::buildPart(job.source, job.parts, job.part);
    job.source.html = QByteArray();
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
