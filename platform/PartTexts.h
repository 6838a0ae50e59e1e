// The plain text of every part of a text shown in parts, made in the background once find asks
// for it: find searches all of it, while the view holds one part. Each part's text has
// the positions of that part's document.
#pragma once

#include "ViewDocument.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class PartTexts : public QObject
{
    Q_OBJECT

public:
    using Texts = std::vector<QString>;

    explicit PartTexts(QObject* parent = nullptr);
    // Stops the making of texts, and waits for its threads.
    ~PartTexts() override;

    // The texts of every part of source, each as the document of that part gives it, made on
    // threads threads at most; empty when cancelled is set meanwhile. Builds the documents one
    // at a time on each thread, as holding many is what cutting the text spares.
    static Texts make(const ViewSource& source, const std::shared_ptr<const ViewDocument::Parts>& parts,
                      int threads, const std::atomic<bool>& cancelled);

    // Starts making the texts of source's parts in the background, unless they are made or being
    // made already; ready() tells when they are.
    void start(const ViewSource& source, std::shared_ptr<const ViewDocument::Parts> parts);
    // Whether the texts are those of these parts, made or being made.
    bool isFor(const std::shared_ptr<const ViewDocument::Parts>& parts) const
    {
        return parts && parts == parts_;
    }
    // Takes the texts of these parts, made elsewhere, as if made here: ready() follows.
    void keep(std::shared_ptr<const ViewDocument::Parts> parts, std::shared_ptr<const Texts> texts);
    // Forgets the texts, and stops making them without waiting: a part being built ends first.
    void stop();
    // The texts of the parts last started; null until they are made.
    std::shared_ptr<const Texts> texts() const { return texts_; }

signals:
    void ready();

private:
    std::shared_ptr<const ViewDocument::Parts> parts_;
    std::shared_ptr<const Texts> texts_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    std::thread thread_;
    std::vector<std::thread> stopped_; // joined at the end, so that none outlives this object
};
