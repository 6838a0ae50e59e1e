// Lays out the document a view shows in slices of a few milliseconds between events. Qt's own
// background layout goes in steps that grow to 200,000 characters each, whatever they cost: on
// millions of short paragraphs one step keeps the window from its events for a good part of a
// second. While a document is paced, the layout's own steps are held back.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QAbstractTextDocumentLayout;
class QTextDocument;

class LayoutPacer : public QObject
{
    Q_OBJECT

public:
    // The time one slice may take; a frame at 60 Hz, with room to spare for painting.
    static constexpr int SliceMs = 8;

    explicit LayoutPacer(QObject* parent = nullptr);

    // Lays document out from its start, a slice at a time; a document paced before is left to Qt.
    void pace(QTextDocument* document);
    bool isPacing() const { return !layout_.isNull(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOutSlice();
    void finish();

    QPointer<QTextDocument> document_;
    QPointer<QAbstractTextDocumentLayout> layout_;
    QTimer slices_;
    QElapsedTimer sinceReport_;
    int reached_ = -1; // the last block laid out
    int stride_ = 16;  // blocks laid out per call, adapted to what a call costs
};
