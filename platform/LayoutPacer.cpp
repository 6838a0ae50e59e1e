#include "LayoutPacer.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

// A call that lays out blocks should take about this long, so that a slice ends near its time.
constexpr qint64 CallNs = 1'000'000;
constexpr qint64 ReportMs = 50;

} // namespace

LayoutPacer::LayoutPacer(QObject* parent) : QObject(parent)
{
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, &LayoutPacer::layOutSlice);
}

void LayoutPacer::pace(QTextDocument* document)
{
    finish();
    document_ = document;
    layout_ = document->documentLayout();
    layout_->installEventFilter(this);
    reached_ = -1;
    sinceReport_.start();
    slices_.start();
}

bool LayoutPacer::eventFilter(QObject* watched, QEvent* event)
{
    // The layout's timers run its own steps and report its size; held back, they run once the
    // document is laid out.
    if (watched == layout_ && event->type() == QEvent::Timer)
        return true;
    return QObject::eventFilter(watched, event);
}

void LayoutPacer::layOutSlice()
{
    if (!document_ || !layout_ || document_->documentLayout() != layout_) {
        finish();
        return;
    }
    const int last = document_->blockCount() - 1;
    QElapsedTimer slice;
    slice.start();
    QRectF reachedRect;
    while (reached_ < last && slice.elapsed() < SliceMs) {
        const QTextBlock target = document_->findBlockByNumber(std::min(last, reached_ + stride_));
        QElapsedTimer call;
        call.start();
        // Laying out up to a block is what asking for its place does.
        reachedRect = layout_->blockBoundingRect(target);
        const qint64 took = call.nsecsElapsed();
        reached_ = target.blockNumber();
        if (took < CallNs / 2)
            stride_ = std::min(stride_ * 2, 1 << 20);
        else if (took > CallNs * 2)
            stride_ = std::max(stride_ / 2, 1);
    }
    // The view sizes its scroll bars from the layout's own figures when told the size changed, and
    // the find bar waits for the layout to reach a match; a few times a second is enough for both.
    if (reached_ >= last || sinceReport_.elapsed() >= ReportMs) {
        emit layout_->documentSizeChanged(QSizeF(reachedRect.right(), reachedRect.bottom()));
        sinceReport_.restart();
    }
    if (reached_ >= last)
        finish();
}

void LayoutPacer::finish()
{
    slices_.stop();
    if (layout_)
        layout_->removeEventFilter(this);
    layout_.clear();
    document_.clear();
}
