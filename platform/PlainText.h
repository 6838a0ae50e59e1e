// The text of a piece of the view's document as a text editor should receive it: no tags, no image
// placeholders, one line per line of the view.
#pragma once

#include <QString>

class QTextCursor;
class QTextDocumentFragment;

QString PlainTextOf(const QTextDocumentFragment& fragment);
// The same for a document's own plain text (QTextDocument::toPlainText).
QString PlainTextOf(const QString& documentText);
QString PlainTextOf(const QTextCursor& selection);
