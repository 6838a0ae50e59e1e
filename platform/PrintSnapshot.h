// What a print job prints: a copy of the document on view taken when the job starts, from which the job's
// own thread builds its document. Whatever the window shows afterwards, the job prints what was shown
// when it started.
#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <QTextDocumentFragment>
#include <QTextFormat>
#include <QTextOption>
#include <QUrl>

#include <memory>

class QTextDocument;

class PrintSnapshot
{
public:
    // Takes the settings and the images; call in the source's thread.
    explicit PrintSnapshot(const QTextDocument& source);
    // Takes the text; call in the thread that prints, while the source's thread waits. Made there, the
    // copy's inner objects belong to that thread, and Qt creates some of them only when the copy is read.
    void copyContent(const QTextDocument& source);

    bool isEmpty() const { return empty_; }

    // A document with the source's settings and formats and its images, but no content yet, so that
    // pages can be set up before anything is laid out. Call in the thread that prints.
    std::unique_ptr<QTextDocument> makeDocument() const;
    void insertContent(QTextDocument& document);

private:
    QTextDocumentFragment content_;
    bool empty_ = true;
    QFont defaultFont_;
    QString defaultStyleSheet_;
    QTextOption defaultTextOption_;
    qreal indentWidth_ = 0;
    QUrl baseUrl_;
    QString title_;
    QString url_;
    QTextFrameFormat rootFrame_;
    QTextBlockFormat firstBlock_;
    QTextCharFormat firstBlockChar_;
    QHash<QString, QImage> images_;
};
