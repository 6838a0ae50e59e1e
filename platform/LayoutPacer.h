// Lays out the document a view shows in slices of a few milliseconds between events. Qt's own
// background layout goes in steps that grow to 200,000 characters each, whatever they cost: on
// millions of short paragraphs one step keeps the window from its events for a good part of a
// second. While a document is paced, the layout's own steps are held back.
//
// Qt's view estimates the height of a document it has not laid out whole in int arithmetic that
// overflows once the laid-out part is taller than about 21 million pixels or longer than about 21
// million characters. Its vertical scroll bar then comes and goes, and each time the view's width
// changes, which throws the whole layout away and starts it again from the top: a very long
// document never got laid out. While pacing, the vertical scroll bar stays once it is shown, and
// its range comes from an estimate of ours.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class QAbstractTextDocumentLayout;
class QTextDocument;
class QTextEdit;

class LayoutPacer : public QObject
{
    Q_OBJECT

public:
    // The time one slice may take; a frame at 60 Hz, with room to spare for painting.
    static constexpr int SliceMs = 8;

    explicit LayoutPacer(QObject* parent = nullptr);

    // Lays out the document view shows from its start, a slice at a time; a document paced before
    // is left to Qt.
    void pace(QTextEdit* view);
    bool isPacing() const { return !layout_.isNull(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOutSlice();
    void report(const QRectF& reached, int reachedEnd);
    void keepScrollBar();
    void finish();

    QPointer<QTextEdit> view_;
    QPointer<QTextDocument> document_;
    QPointer<QAbstractTextDocumentLayout> layout_;
    QTimer slices_;
    QElapsedTimer sinceReport_;
    int reached_ = -1;                              // the last block laid out
    int stride_ = 16;                               // blocks laid out per call, adapted to what a call costs
    std::optional<Qt::ScrollBarPolicy> heldPolicy_; // the view's own, while its scroll bar is kept
};
