#include "LayoutPacer.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <climits>

namespace {

// A call that lays out blocks should take about this long, so that a slice ends near its time.
constexpr qint64 CallNs = 1'000'000;
constexpr qint64 ReportMs = 50;

bool isLaidOut(const QTextBlock& block)
{
    return block.layout() != nullptr && block.layout()->lineCount() > 0;
}

} // namespace

LayoutPacer::LayoutPacer(QObject* parent) : QObject(parent)
{
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, &LayoutPacer::layOutSlice);
}

void LayoutPacer::pace(QTextEdit* view)
{
    finish();
    view_ = view;
    document_ = view->document();
    layout_ = document_->documentLayout();
    layout_->installEventFilter(this);
    reached_ = -1;
    keepScrollBar();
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
    if (!view_ || !document_ || !layout_ || view_->document() != document_ ||
        document_->documentLayout() != layout_) {
        finish();
        return;
    }
    // A new width (the window resized) lays the document out again from its top: so do we, or
    // the next call would lay out all of it up to where we were in one go.
    if (reached_ >= 0 && !isLaidOut(document_->findBlockByNumber(reached_)))
        reached_ = -1;
    const int last = document_->blockCount() - 1;
    QElapsedTimer slice;
    slice.start();
    QRectF reachedRect;
    int reachedEnd = 0;
    while (reached_ < last && slice.elapsed() < SliceMs) {
        const QTextBlock target = document_->findBlockByNumber(std::min(last, reached_ + stride_));
        QElapsedTimer call;
        call.start();
        // Laying out up to a block is what asking for its place does.
        reachedRect = layout_->blockBoundingRect(target);
        const qint64 took = call.nsecsElapsed();
        reached_ = target.blockNumber();
        reachedEnd = target.position() + target.length();
        if (took < CallNs / 2)
            stride_ = std::min(stride_ * 2, 1 << 20);
        else if (took > CallNs * 2)
            stride_ = std::max(stride_ / 2, 1);
    }
    // The view sizes its scroll bars when told the size changed, and the find bar waits for the
    // layout to reach a match; a few times a second is enough for both.
    if (reached_ >= last || sinceReport_.elapsed() >= ReportMs) {
        report(reachedRect, reachedEnd);
        sinceReport_.restart();
    }
    if (reached_ >= last)
        finish();
}

void LayoutPacer::report(const QRectF& reached, int reachedEnd)
{
    emit layout_->documentSizeChanged(QSizeF(reached.right(), reached.bottom()));
    if (!view_ || reached_ >= document_->blockCount() - 1 || reachedEnd <= 0)
        return; // a finished layout gives the view its true size
    keepScrollBar();
    // The height of the whole as the part laid out foretells it, as the view's own estimate
    // does, but in floating point.
    const double height = reached.bottom() * document_->characterCount() / reachedEnd;
    QScrollBar* bar = view_->verticalScrollBar();
    bar->setRange(0, int(std::min<double>(INT_MAX, height)) - view_->viewport()->height());
}

void LayoutPacer::keepScrollBar()
{
    if (heldPolicy_ || !view_->verticalScrollBar()->isVisibleTo(view_))
        return;
    heldPolicy_ = view_->verticalScrollBarPolicy();
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void LayoutPacer::finish()
{
    slices_.stop();
    if (layout_)
        layout_->removeEventFilter(this);
    if (view_ && heldPolicy_)
        view_->setVerticalScrollBarPolicy(*heldPolicy_);
    heldPolicy_.reset();
    view_.clear();
    layout_.clear();
    document_.clear();
}
