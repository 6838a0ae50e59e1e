/*
 * Turns the parts of a long text into plain text on worker threads. A run started by start() posts
 * its result back to this object's thread, where it is stored and announced with ready(). stop()
 * cancels a run without waiting, so a result may still arrive late and is then dropped.
 */
#include "PartTexts.h"

#include "ViewLoader.h"

#include <QThread>

PartTexts::PartTexts(QObject* parent) : QObject(parent) {}

PartTexts::~PartTexts()
{
    stop();
    for (std::thread& thread : stopped_)
        thread.join();
}

PartTexts::Texts PartTexts::make(const ViewSource& source,
                                 const std::shared_ptr<const ViewDocument::Parts>& parts, int threads,
                                 const std::atomic<bool>& cancelled)
{
    Texts texts(parts->size());
    // Each thread draws its next index from this shared counter, so no two write the same element
    // and texts needs no lock.
    std::atomic<std::size_t> nextPart = 0;
    const auto makeTexts = [&] {
        for (std::size_t index = nextPart++; index < parts->size() && !cancelled; index = nextPart++)
            texts[index] = ViewDocument::buildPart(source, parts, int(index))->toPlainText();
    };
    std::vector<std::unique_ptr<QThread>> helpers;
    // Counts from 1 because the calling thread works too: with threads at 2, one helper starts.
    for (int k = 1; k < threads; ++k) {
        helpers.emplace_back(QThread::create(makeTexts));
        helpers.back()->start();
    }
    makeTexts();
    for (const auto& helper : helpers)
        helper->wait();
    ViewLoader::releaseFreedMemory();
    return cancelled ? Texts() : texts;
}

void PartTexts::start(const ViewSource& source, std::shared_ptr<const ViewDocument::Parts> parts)
{
    if (parts == parts_)
        return;
    stop();
    parts_ = std::move(parts);
    // A new flag for each run, so starting again cannot revive a cancelled one.
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
    // One thread: the texts are for a search that may come, and the view goes on meanwhile.
    thread_ = std::thread([this, source, parts = parts_, cancelled = cancelled_] {
        auto texts = std::make_shared<const Texts>(make(source, parts, 1, *cancelled));
        QMetaObject::invokeMethod(this, [this, parts, texts, cancelled] {
            if (*cancelled || parts != parts_)
                return;
            texts_ = texts;
            emit ready();
        });
    });
}

void PartTexts::keep(std::shared_ptr<const ViewDocument::Parts> parts, std::shared_ptr<const Texts> texts)
{
    stop();
    parts_ = std::move(parts);
    texts_ = std::move(texts);
    emit ready();
}

void PartTexts::stop()
{
    if (cancelled_)
        *cancelled_ = true;
    // A std::thread must not be assigned over while joinable, even if its work has ended, so it is
    // moved out for the destructor to join.
    if (thread_.joinable())
        stopped_.push_back(std::move(thread_));
    parts_.reset();
    texts_.reset();
    cancelled_.reset();
}
